/*
 * Recognises and replays database entries that stand for a saved image, and keeps the poll
 * journal, one table file per day in a folder per month. Each journal operation first calls
 * BindJournalTable, which closes the table and points it at the day's file, and closes the table
 * again after its work. WriteJournalRow appends the results. After a schedule change, rows can be
 * marked as changed or given their new schedule row numbers; fields 12 and 15 decide which rows
 * take part.
 */
#include "database/Journal.h"

#include "classic/ClassicSeams.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/EdCorBDRecord.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kCommentField = 26;
// Length of one waiting tick when no hook counts them: 350 ms elapsed make 3 ticks.
constexpr int kToutJoinMs = 100;
constexpr int kToutJoinLimit = 10;   // one second
const QString kNorm = QStringLiteral("норма");
const QString kDash2 = QStringLiteral("--");

constexpr std::uint32_t kJoinMask = KindMask(Kind::Join);

// The walk of the journal from its first record, the placeholder included.
void WalkJournal(const std::function<void()>& work)
{
    SetDataSource(Kind::Join, DataSource::Table);
    // The count is taken once, so the work may edit records but must not add or delete any.
    const int count = RecordCount(Kind::Join);
    for (int pos = 0; pos < count; ++pos) {
        SeekRecordPos(Kind::Join, pos);
        work();
    }
}

// Minutes since midnight, or -1 without two numeric parts. Seconds are ignored, so "08:30" and
// "08:30:00" both give 510 and compare equal. The range of hours and minutes is not checked.
int MinutesOf(const QString& hhmm)
{
    const QStringList parts = hhmm.trimmed().split(u':');
    if (parts.size() < 2)
        return -1;
    bool okH = false, okM = false;
    const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM);
    return okH && okM ? h * 60 + m : -1;
}

}   // namespace

// ---- image entries -------------------------------------------------------------

bool IsImageEntryMark(const QString& comment) { return !comment.isEmpty() && comment.front() == u'N'; }

// Looks at the current record of the table, so the caller has to stand on the right one.
bool IsImageEntry() { return IsImageEntryMark(ReadTableField(Kind::Zept, kCommentField)); }

// The leading "N" is what IsImageEntryMark tests, and ReplayEntryImage cuts off the first two
// characters to get the file name. Without a serial seam the number part is six zeros.
QString ImageEntryComment()
{
    const ClassicSeams& cs = ClassicSeam();
    const QString serial = cs.passportSerialText ? cs.passportSerialText() : QString();
    return QStringLiteral("N_pb_") + DeviceFilePrefix() + PadLeft(u'0', serial, 6) + QStringLiteral(".prb");
}

QString& PrbReplayName()
{
    static QString name;
    return name;
}

// The result tells whether the current record is an image entry, not whether a replay ran: a
// refused name also returns true, with the two state flags set and PrbReplayName empty.
bool ReplayEntryImage()
{
    const QString comment = ReadTableField(Kind::Zept, kCommentField);
    if (!IsImageEntryMark(comment))
        return false;
    ProgramState& st = St();
    st.IsNewCor = true;
    st.Fw47bFeatures = true;
    // The name comes from the table: only a plain file name inside EEx_NewC/.
    const QString name = comment.mid(2);
    // "N_a/b.prb" leaves "a/b.prb" and is refused for its slash; a comment of just "N_" leaves an
    // empty name and is refused too.
    const bool plain = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QStringLiteral("..");
    PrbReplayName() = plain ? st.ExeDir + QStringLiteral("EEx_NewC/") + name : QString();
    // The hook takes no arguments, so the path and the flags must be set before it is called.
    if (plain)
        CallHook(EdCorHook().ReplayEntryImage);
    return true;
}

// ---- poll journal ---------------------------------------------------------------

JournalState& JournalSt()
{
    static JournalState s;
    return s;
}

QString PollRegimeText(int regime)
{
    static const char* const texts[] = {"опросы выключены", "выборочный опрос - прибора",
                                        "выборочный опрос - группа", "опрос по времени"};
    return regime >= 0 && regime <= 3 ? QString::fromUtf8(texts[regime]) : QString();
}

QString JournalMonthFolder() { return JournalMonthFolder(TodayYYMMDD()); }

// The first four digits of the day name the folder: "250314" gives "j_2503/" under the journal
// folder.
QString JournalMonthFolder(const QString& day)
{
    return QString::fromLatin1(JournalFolderRel) + QStringLiteral("j_") + day.left(4) + u'/';
}

// Points the journal table at the file of the given day, creating folder and table when absent,
// and leaves it closed; callers open it themselves. False means the folder or the table could not
// be made, and then nothing should be read or written.
bool BindJournalTable(const QString& day)
{
    JournalState& js = JournalSt();
    // The viewer may keep the table open; it gets a second to let it go.
    js.ToutJoinTicks = 0;
    CallHook(js.runToutJoin, true);
    const std::uint32_t start = TickMs();
    while (IsTableOpen(Kind::Join) && js.ToutJoinTicks < kToutJoinLimit) {
        DelayMs(1);
        // With a hook set, the ticks are counted by its owner; without one they come from the
        // elapsed time, so the loop ends either way only through a closed table or the tenth tick.
        if (!js.runToutJoin)
            js.ToutJoinTicks = int((TickMs() - start) / kToutJoinMs);
    }
    CallHook(js.runToutJoin, false);
    // Closes the table even if the wait ran out, because it is about to be bound to another file.
    CloseTablesByMask(kJoinMask);

    const QString folder = St().ExeDir + JournalMonthFolder(day);
    if (!QDir().mkpath(folder))
        return false;
    js.JournalFileName = QStringLiteral("j_") + day + QStringLiteral(".db");
    js.JournalPath = folder + js.JournalFileName;
    if (QFileInfo::exists(js.JournalPath)) {
        BindTableFile(Kind::Join, js.JournalPath);
        return true;
    }
    return BindAndCreate(Kind::Join, js.JournalPath) && CreateJournalTable();
}

// Works on the file bound just before. The table is closed after success and failure alike, so
// that BindJournalTable hands it over closed in both cases.
bool CreateJournalTable()
{
    const bool ok = CreateBoundTable(Kind::Join);
    CloseTablesByMask(kJoinMask);
    return ok;
}

// Appends one result to the journal. A general row stands for the whole run and carries dashes
// instead of a device; a corrector row takes its identifier, serial and type from the database. An
// empty or unknown id writes nothing and leaves the error flag alone.
void WriteJournalRow(const QString& id, const QString& result, bool generalRow)
{
    QString ident = kDash2, type = kDash2, serial = kDash2;
    if (!generalRow) {
        if (id.isEmpty() || !IsCorrectorInDb(id))
            return;
        // These reads rely on the lookup above having left the table on the corrector's record.
        ident = ReadTableField(Kind::Zept, 2);
        serial = ReadTableField(Kind::Zept, 3);
        type = ReadTableField(Kind::Zept, 4);
    }
    JournalState& js = JournalSt();
    // Set before the journal is bound, so the error is remembered even when the row cannot be
    // written. Nothing here clears it.
    if (result != kNorm)
        js.JournalHasErrors = true;
    const int regime = St().PollRegime;
    const bool scheduled = regime == 3;
    const JournalContext& c = js.context;
    // A run that goes on past midnight still belongs to the row it started on.
    if (!BindJournalTable(scheduled && !c.scheduleDay.isEmpty() ? c.scheduleDay : TodayYYMMDD()))
        return;
    // The index is the field number, so 17 places cover fields 0 to 16; 0 and 1 are left unset.
    RecordValues rec(17);
    // Mode 1 polls a single device, so a group left in the context is not recorded.
    rec[2] = regime == 1 || c.group.isEmpty() ? kDash2 : c.group;
    rec[3] = ident;
    rec[4] = type;
    rec[5] = serial;
    rec[6] = NowDateTime();
    rec[7] = QString::number(regime);
    rec[8] = PollRegimeText(regime);
    rec[9] = scheduled ? c.scheduleBeg : QStringLiteral("00:00:00");
    rec[10] = scheduled ? c.scheduleEnd : QStringLiteral("00:00:00");
    rec[11] = scheduled ? c.scheduleRow : QStringLiteral("0");
    // "0" marks a scheduled row that still follows the schedule, "2" an unscheduled one. Marking
    // and renumbering touch only "0", so unscheduled rows keep row number 0.
    rec[12] = scheduled ? QStringLiteral("0") : QStringLiteral("2");
    rec[13] = TimeNowHHmmss();
    rec[14] = result;
    rec[15] = generalRow ? QStringLiteral("2") : QStringLiteral("1");
    rec[16] = QStringLiteral("0");
    AppendRecords(Kind::Join, {rec});
    CloseTablesByMask(kJoinMask);
}

// Changes field 12 from "0" to "1" in today's rows of the group. RenumberGeneralJournalRows skips
// such rows, so marking has to come first if they are to keep their old numbers.
void MarkGroupJournalRowsChanged(const QString& group)
{
    if (!BindJournalTable(TodayYYMMDD()) || !OpenTable(Kind::Join))
        return;
    WalkJournal([&] {
        if (ReadTableField(Kind::Join, 2) != group || ReadTableField(Kind::Join, 12) != QStringLiteral("0"))
            return;
        EditRecord(Kind::Join);
        SetFieldText(Kind::Join, 12, QStringLiteral("1"));
        PostRecord(Kind::Join);
    });
    CloseTablesByMask(kJoinMask);
}

// Finds the schedule row for a journal entry of the group: an exact match of both times wins at
// once, otherwise the last row lying inside the entry's times, and "0" when there is none. For an
// entry 08:00-10:00 and rows 08:00-09:00 and 09:00-10:00, the second is returned.
QString FindScheduleRow(const std::vector<ScheduleRowRef>& rows, const QString& group, const QString& beg,
                        const QString& end)
{
    const int b = MinutesOf(beg), e = MinutesOf(end);
    QString found = QStringLiteral("0");
    for (const ScheduleRowRef& r : rows) {
        if (r.group != group)
            continue;
        const int rb = MinutesOf(r.beg), re = MinutesOf(r.end);
        // An unchanged row is its own; a periodic row that ran past its
        // window's end may hold the next window's first row within it.
        if (rb == b && re == e)
            return r.number;
        if (rb >= b && re <= e)
            found = r.number;
    }
    return found;
}

void RenumberGeneralJournalRows(const std::vector<ScheduleRowRef>& rows)
{
    if (!BindJournalTable(TodayYYMMDD()) || !OpenTable(Kind::Join))
        return;
    WalkJournal([&] {
        // The run's corrector rows follow its group row, so that the row's
        // exchanges are still found under its number.
        const QString kind = ReadTableField(Kind::Join, 15);
        if ((kind != QStringLiteral("2") && kind != QStringLiteral("1")) ||
            ReadTableField(Kind::Join, 12) != QStringLiteral("0"))
            return;
        // The stored begin and end are only read, not changed, so the rows can be matched again
        // after a later schedule change. A row that fits nowhere gets number "0".
        const QString row = FindScheduleRow(rows, ReadTableField(Kind::Join, 2), ReadTableField(Kind::Join, 9),
                                            ReadTableField(Kind::Join, 10));
        EditRecord(Kind::Join);
        SetFieldText(Kind::Join, 11, row);
        PostRecord(Kind::Join);
    });
    CloseTablesByMask(kJoinMask);
}
