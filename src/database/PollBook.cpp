/*
 * Gathers one poll book record from the directory, the program state, the written-record tracking
 * and the times left in PollBookIn, then appends it to the corrector's own table. SetPollBookMask
 * has to run before the write, because WritePollBookEntry stores whatever mask it finds in the
 * database state. Times that were never set become the device epoch.
 */
#include "database/PollBook.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/ArcWrite.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/ReportHooksPoll.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/TableWriters.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

const QString kDash2 = QStringLiteral("--");

QDateTime OrEpoch(const QDateTime& t) { return t.isValid() ? t : DeviceEpoch(); }

// Book fields of the tracked archives: hourly, daily, monthly, changes, alarm,
// operational, special (tracking kinds 2, 3, 4, 5, 6, 8, 9).
constexpr std::array<std::pair<int, int>, 7> kArchiveFields = {
    {{11, 2}, {15, 3}, {19, 4}, {23, 5}, {27, 6}, {31, 8}, {35, 9}}};

}   // namespace

PollBookInputs& PollBookIn()
{
    static PollBookInputs inputs;
    return inputs;
}

void SetPollBookMask(std::uint8_t kind)
{
    QString& mask = Db().PollBookMask;
    mask = QString(PollBookMaskLength, u'0');
    switch (kind) {
    case 1:
    case 2: {
        // Cut to 11 characters; a shorter task mask leaves the zeros behind it, so "0110" becomes
        // "01100000000".
        const QString asked = Db().PollTaskMask.left(PollBookMaskLength);
        mask.replace(0, asked.size(), asked);
        break;
    }
    case 3: PollTrack::FillTaskMaskAll(); break;
    case 4:
    case 5:
    case 7: PollTrack::FillTaskMaskFromReadFlags(); break;
    default: break;
    }
}

std::uint8_t PollBookSourceKind(std::uint8_t kind) { return kind == 0 || kind > 7 ? 8 : kind; }

bool WritePollBookEntry(const QString& id)
{
    // An unknown corrector counts as success, since there is nothing to write. The lookup also
    // puts the directory on the record whose fields 2 to 4 are copied below.
    if (id.isEmpty() || !IsCorrectorInDb(id))
        return true;
    ProgramState& st = St();
    const PollBookInputs& in = PollBookIn();
    RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(Kind::BookQ) + 1));
    for (int n = 2; n <= 4; ++n)
        SetField(rec, n, ReadTableField(Kind::Zept, n));
    SetField(rec, 5, NowDateTime());
    // Normalised to 1..8 before it indexes the names with kind - 1; the program state keeps the
    // normalised value too.
    st.DataSourceKind = PollBookSourceKind(st.DataSourceKind);
    const std::uint8_t kind = st.DataSourceKind;
    SetField(rec, 6, QString::number(kind));
    SetField(rec, 7, QString::fromUtf8(DataSourceNames[kind - 1]));
    // A write nobody asked a mask for reads as "nothing asked"; what was
    // stored still shows in field 9.
    if (Db().PollBookMask.isEmpty())
        Db().PollBookMask = QString(PollBookMaskLength, u'0');
    SetField(rec, 8, Db().PollBookMask);
    SetField(rec, 9, Db().WrittenKinds);
    SetField(rec, 10, OrEpoch(ArcWr().ParamFileTime));
    const PollTrack::WrittenTrack& t = PollTrack::Track();
    for (const auto& [field, kindTracked] : kArchiveFields) {
        // Tracking kinds start at 2, so kind 9 uses slot 7 and fills fields 35 to 38. Slot 5 is
        // passed over because kind 7 has no book fields.
        const auto slot = static_cast<std::size_t>(kindTracked - 2);
        SetField(rec, field, OrEpoch(t.WrittenRecTimes[0][slot]));
        SetField(rec, field + 1, t.WrittenRecNumbers[0][slot]);
        SetField(rec, field + 2, OrEpoch(t.WrittenRecTimes[1][slot]));
        SetField(rec, field + 3, t.WrittenRecNumbers[1][slot]);
    }
    SetField(rec, 39, OrEpoch(in.GasWriteTime));
    SetField(rec, 40, OrEpoch(in.ClockWriteTime));
    SetField(rec, 41, OrEpoch(in.MomentaryReadTime));
    // Only a modem poll has connection times and seconds; other sources get neutral values, so
    // figures left by an earlier call do not appear in their records.
    const bool modem = kind == 1;
    SetField(rec, 42, modem ? OrEpoch(in.PollTimes[0]) : DeviceEpoch());
    SetField(rec, 43, modem ? OrEpoch(in.PollTimes[1]) : DeviceEpoch());
    SetField(rec, 44, modem ? QString::number(in.ConnectSeconds) : QStringLiteral("0"));
    SetField(rec, 45, st.PollErrText.isEmpty() ? kDash2 : st.PollErrText);
    const QString fileName = WriterHook().ProtocolFileName ? WriterHook().ProtocolFileName() : QString();
    SetField(rec, 46, kind == 4 ? fileName : kDash2);
    SetField(rec, 47, QStringLiteral("0"));
    if (!BindPollBookTable(id))
        return false;
    const bool ok = AppendRecords(Kind::BookQ, {rec});
    // The table is closed whether or not the append succeeded; the result is kept first.
    CloseTablesByMask(KindMask(Kind::BookQ));
    return ok;
}
