/*
 * Runs the archive write job over one shared state, ArcWr(), which carries the candidate rows,
 * gauge, stop flag and error flag between steps. RunArchiveWriteJob sets the stop flag and gauge
 * range, then WriteArchivesToDb takes the table kinds one by one through RunKind. For each kind
 * SelectNewRows fills WrRowDateTime from the grid, DropStoredRows nulls the entries the table
 * already holds, and the survivors become WrRowOrder and WrRowKeys. The next kind reuses these
 * vectors, so a kind's writers must run before it is prepared.
 */
#include "database/ArcWrite.h"

#include "classic/ArchiveGrid.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbErrors.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FieldCodec.h"
#include "database/ParamFile.h"
#include "database/PollBook.h"
#include "database/ReportHooksPoll.h"
#include "database/SplitAlarm.h"
#include "database/TableKinds.h"
#include "database/TableWriters.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <QSet>
#include <optional>
#include <unordered_set>

namespace {

constexpr int kPumpEvery = 200;
constexpr int kWrittenKindsLength = 11;

const std::array<const char*, 3> kBadRowTexts = {
    "Запис архіву пропущено, дата/час не розпізнано: ",
    "Запись архива пропущена, дата/время не распознаны: ",
    "Archive record skipped, date/time not recognised: ",
};

// Stored and grid records meet on the record number modulo 65536 and the
// date and time to the minute, as the writers store them in fields 6 to 8.
// Both numbers are cut, so that a device counting past 65535 (stored as it
// counts) still finds its own records.
quint64 RecordKey(qint64 number, const QDate& date, const QTime& time)
{
    // The minute count sits above the 16 bits of the number. Numbers 1 and 65537 at the same
    // minute give one key, and so do 10:15:00 and 10:15:59, since seconds are left out.
    const auto minutes = static_cast<quint64>(date.toJulianDay() * 1440 + time.hour() * 60 + time.minute());
    return (minutes << 16) | (static_cast<quint64>(number) & 0xFFFFu);
}

bool RowKey(const ArchiveGrid& grid, int row, quint64* key)
{
    QDate date;
    QTime time;
    // On false the key is left untouched, so the caller must test the result before using it.
    if (!GridRowStamp(grid, row, &date, &time))
        return false;
    *key = RecordKey(StrToInt64Def0(grid.cell(row, 0)), date, time);
    return true;
}

// Digits at [at, at + n) of a stored text; −1 when one is no digit.
int Digits(const QString& text, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        // The bounds test makes a text that is too short give −1 instead of being read past its
        // end; IsoDate relies on this, as it calls Digits before checking the length.
        if (i >= text.size() || !text[i].isDigit())
            return -1;
        v = v * 10 + text[i].digitValue();
    }
    return v;
}

// Stored "yyyy-MM-dd" and "HH:mm:ss" texts, read without the general parser:
// the key check reads every record of its range.
QDate IsoDate(const QString& text)
{
    const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
    // Only the year needs its own test: QDate accepts negative years, while a month or day of −1
    // already makes the date invalid.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-' || y < 0)
        return {};
    return QDate(y, m, d);
}

QTime IsoTime(const QString& text)
{
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return {};
    return QTime(Digits(text, 0, 2), Digits(text, 3, 2), Digits(text, 6, 2));
}

QString SqlTableName(int kind)
{
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(KindInfo(kind)->sqlTable));
}

bool Fail(QSqlQuery& q)
{
    // Returns false so that it can follow a query call after ||. The DbFailed flag it sets is how
    // RunKind later tells a database error from the user's stop.
    DbErrorHandler(DbErrorOf(q.lastError()));
    ArcWr().DbFailed = true;
    return false;
}

// The keys of every stored record of the kind dated on one of `dates`,
// through an index on the record date that the first write makes; so a
// check reads the days the grid holds, however many records the table has.
bool ReadStoredKeys(int kind, const QList<QDate>& dates, std::unordered_set<quint64>* keys)
{
    constexpr int kDatesPerSelect = 500;   // well below the engine's limit of bound values
    const QString conn = AcquireConnection(BoundTablePath(kind));
    if (conn.isEmpty()) {
        ArcWr().DbFailed = true;
        return false;
    }
    bool ok = true;
    {
        // The inner block destroys the query before the connection is released, because in Qt a
        // query must not outlive its connection.
        QSqlQuery q(QSqlDatabase::database(conn, false));
        const QString table = QString::fromLatin1(KindInfo(kind)->sqlTable);
        const QString date = QuotedField(kind, 7);
        ok = q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_%2\" ON %3 (%4)")
                        .arg(table, FieldName(kind, 7), SqlTableName(kind), date))
          || Fail(q);
        q.setForwardOnly(true);
        // Each round takes the next 500 dates: 1200 dates make selects of 500, 500 and 200. With
        // no dates no select runs and the key set stays empty, which counts as success.
        for (qsizetype from = 0; ok && from < dates.size(); from += kDatesPerSelect) {
            const QList<QDate> part = dates.mid(from, kDatesPerSelect);
            QStringList marks(part.size(), QStringLiteral("?"));
            ok = q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %2 IN (%6)")
                               .arg(QuotedField(kind, 6), date, QuotedField(kind, 8), SqlTableName(kind),
                                    AllRecordsWhere(kind), marks.join(u',')))
              || Fail(q);
            if (!ok)
                break;
            // Values are bound by position, so "0" goes to the placeholder in the AllRecordsWhere
            // condition, which stands before the IN list. The binding order must follow the SQL
            // text.
            q.addBindValue(QStringLiteral("0"));
            for (const QDate& d : part)
                q.addBindValue(d.toString(QString::fromLatin1(IsoDateFormat)));
            ok = q.exec() || Fail(q);
            while (ok && q.next()) {
                const QDate d = IsoDate(q.value(1).toString());
                const QTime t = IsoTime(q.value(2).toString());
                // A stored record whose date or time cannot be read adds no key, so no grid row
                // can be dropped on its account.
                if (d.isValid() && t.isValid())
                    keys->insert(RecordKey(StrToInt64Def0(q.value(0).toString()), d, t));
            }
        }
    }
    ReleaseConnection(conn);
    return ok;
}

ArchiveKind ArchiveKindOf(int kind)
{
    // The classic alarm and the daily alarm share one grid, while the hourly alarm has its own.
    switch (kind) {
    case Kind::Day: return ArchiveKind::Daily;
    case Kind::Mon: return ArchiveKind::Monthly;
    case Kind::Chang: return ArchiveKind::Interventions;
    case Kind::Alarm:
    case Kind::AlarmD: return ArchiveKind::Alarm;
    case Kind::AlarmH: return ArchiveKind::HourlyAlarm;
    case Kind::Oper: return ArchiveKind::Operative;
    case Kind::Special: return ArchiveKind::Service;
    default: return ArchiveKind::Hourly;
    }
}

// Last grid column of the repeated-row check; 0 for kinds without it.
int RepeatCheckLastColumn(int kind)
{
    switch (kind) {
    case Kind::Hour: return 11;
    case Kind::Day:
    case Kind::Mon: return 12;
    default: return 0;
    }
}

int RoundedPercent(int max, int percent)
{
    // Halves round away from zero: 5 percent of 1000 is 50, and 5 percent of 10 is 0.5, which
    // becomes 1.
    return static_cast<int>(std::lround(static_cast<double>(max) * percent / 100.0));
}

using Writer = bool (*)(const QString&);

// One archive kind: prepare, then its writers; the outcome when the job ends here.
std::optional<WriteOutcome> RunKind(int kind, std::initializer_list<Writer> writers, const QString& id)
{
    // An empty result means that the next kind may run. A false from the preparation is Failed or
    // Stopped depending on DbFailed; a false from a writer is always Failed. Null writers are
    // skipped, so callers can pass an optional one in place.
    if (!PrepareArchiveRows(kind))
        return ArcWr().DbFailed ? WriteOutcome::Failed : WriteOutcome::Stopped;
    for (Writer w : writers)
        if (w && !w(id))
            return WriteOutcome::Failed;
    return std::nullopt;
}

bool ParamFileExists(const QString& id) { return QFileInfo::exists(CorrectorParamFilePath(id)); }

// Ends the job after a database error: the error was shown; it also goes to the log.
WriteOutcome EndFailed()
{
    const DbError e = LastDbError();
    // The fixed text stands in when neither a message nor a code was recorded, so the log line is
    // not left without a reason.
    PollLogLine(e.message.isEmpty() && e.code == 0 ? QStringLiteral("ОШИБКА ЗАПИСИ В БД!!!") : DbErrorText(e),
                true);
    CloseAllTables();
    return WriteOutcome::Failed;
}

}   // namespace

ArcWriteState& ArcWr()
{
    static ArcWriteState state;
    return state;
}

ArchiveGrid& GridOfKind(int kind) { return CorrectGrids().grid(ArchiveKindOf(kind)); }

void ClearPollWrittenMask() { Db().WrittenKinds = QString(kWrittenKindsLength, u'0'); }

void SetWrittenKind(int position)
{
    QString& w = Db().WrittenKinds;
    if (position < 1)
        return;
    // A mask that is too short is filled up with '0' to at least eleven places before the mark is
    // set: position 7 in an empty mask gives "00000010000". Positions below 1 are ignored.
    if (w.size() < position)
        w = w.leftJustified(std::max<qsizetype>(position, kWrittenKindsLength), u'0');
    w[position - 1] = u'1';
}

void SetGauge(int pos)
{
    ArcWriteState& s = ArcWr();
    s.GaugePos = pos;
    if (s.GaugeChanged)
        s.GaugeChanged();
}

int CountArchiveGridRows()
{
    int rows = 0;
    // Each grid's first row is its heading and is not counted.
    for (int k = 0; k < ArchiveKindCount; ++k)
        rows += CorrectGrids().grid(static_cast<ArchiveKind>(k)).rowCount() - 1;
    return 2 * rows;
}

bool WriteTick()
{
    ArcWriteState& s = ArcWr();
    // The flag is tested before the event pass, so a stop pressed during that pass is reported by
    // the next tick. A stopped tick leaves the gauge where it is.
    if (s.DbWriteStop)
        return true;
    // The stop keys and the window work while a long write runs; one event
    // pass, no sleep.
    if (++s.WrPumpCounter > kPumpEvery) {
        DelayMs(0);
        s.WrPumpCounter = 0;
    }
    SetGauge(s.GaugePos + 1);
    return false;
}

DateTimeText TextToDateTimeOrZero(const QString& text, QDateTime* value)
{
    *value = QDateTime();
    // The value was made null above, so a blank text leaves it null and returns without a
    // conversion; this keeps blank rows out of the log of bad dates.
    if (StripSpaces(text).isEmpty())
        return DateTimeText::Blank;
    *value = StrToDateTimeDef0(text);
    return value->isValid() ? DateTimeText::Valid : DateTimeText::Bad;
}

void LogBadRowDateTime(const QString& text) { PollLogLine(Tx(kBadRowTexts, 0) + text, true); }

bool PrepareArchiveRows(int kind)
{
    ArcWr().WrRowCount = GridOfKind(kind).rowCount() - 1;
    return SelectNewRows(kind);
}

bool SelectNewRows(int kind)
{
    ArcWriteState& s = ArcWr();
    const ArchiveGrid& grid = GridOfKind(kind);
    // The count is WrRowCount + 1, one more than the data rows. A grid with a heading and three
    // rows gives 4; index 3 would be grid row 4, which the loop skips, and its entry stays null.
    const int count = std::max(s.WrRowCount + 1, 0);
    // Cleared before anything can fail, so that a stop or an error leaves no write order from the
    // kind prepared before.
    s.WrRowOrder.clear();
    s.WrRowKeys.clear();
    s.WrRowDateTime.assign(static_cast<std::size_t>(count), QDateTime());
    s.WrMinDateTime = s.WrMaxDateTime = QDateTime();
    s.WrPumpCounter = 0;

    const int lastCol = RepeatCheckLastColumn(kind);
    QSet<QString> earlierRows;
    for (int i = 0; i < count; ++i) {
        const int r = i + 1;
        if (r >= grid.rowCount())
            continue;
        // The joined text starts at column 1, so the record number in column 0 takes no part: two
        // rows with the same values but different numbers count as a repeat.
        QString joined;
        for (int c = 1; c <= lastCol; ++c)
            joined += grid.cell(r, c);
        const QString text = grid.cell(r, 1) + u' ' + grid.cell(r, 2);
        QDateTime dt;
        const DateTimeText parsed = TextToDateTimeOrZero(text, &dt);
        if (parsed == DateTimeText::Bad)
            LogBadRowDateTime(text);
        if (parsed == DateTimeText::Valid) {
            // The range also takes in repeated rows, so it may be wider than the rows that remain,
            // but never narrower.
            if (!s.WrMinDateTime.isValid() || dt < s.WrMinDateTime)
                s.WrMinDateTime = dt;
            if (!s.WrMaxDateTime.isValid() || dt > s.WrMaxDateTime)
                s.WrMaxDateTime = dt;
            if (WriteTick())
                return false;
            // A repeat keeps its null entry and so is never written. Kinds with last column 0 skip
            // this test; otherwise their rows, all joined to an empty text, would look alike after
            // the first.
            if (!lastCol || !earlierRows.contains(joined))
                s.WrRowDateTime[static_cast<std::size_t>(i)] = dt;
        }
        // Added after the test, so a row is not compared with itself. Rows without a usable date
        // are remembered too.
        if (lastCol)
            earlierRows.insert(joined);
    }

    // Without a single dated row the table is not touched.
    if (s.WrMinDateTime.isValid() && !DropStoredRows(kind, s.WrMinDateTime, s.WrMaxDateTime))
        return false;
    // Catches a stop that was set during the event pass of the last tick.
    if (s.DbWriteStop)
        return false;

    // Collected in a local list, so a stop during this pass leaves WrRowOrder and WrRowKeys empty.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (WriteTick())
            return false;
        if (s.WrRowDateTime[static_cast<std::size_t>(i)].isValid())
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return s.WrRowDateTime[static_cast<std::size_t>(a)] < s.WrRowDateTime[static_cast<std::size_t>(b)];
    });
    s.WrRowOrder = order;
    // Built from the sorted order, so that WrRowKeys[n] belongs to WrRowOrder[n].
    for (int i : order)
        s.WrRowKeys.push_back(s.WrRowDateTime[static_cast<std::size_t>(i)]);
    return true;
}

bool DropStoredRows(int kind, const QDateTime& from, const QDateTime& to)
{
    ArcWriteState& s = ArcWr();
    // Needs CurrentId, which WriteArchivesToDb sets before the first kind.
    if (!BindCorrectorTable(kind, s.CurrentId)) {
        s.DbFailed = true;
        return false;
    }
    ResetQueriesByMask(KindMask(kind));
    const ArchiveGrid& grid = GridOfKind(kind);
    std::vector<std::optional<quint64>> rowKeys(s.WrRowDateTime.size());
    QSet<QDate> days;
    for (std::size_t i = 0; i < rowKeys.size(); ++i) {
        const QDateTime& dt = s.WrRowDateTime[i];
        quint64 key = 0;
        // Only a row that is still a candidate, lies in the range and has a readable stamp gets a
        // key. A row without one cannot be found stored and stays a candidate.
        if (dt.isValid() && dt >= from && dt <= to && RowKey(grid, static_cast<int>(i) + 1, &key)) {
            rowKeys[i] = key;
            // The day is taken back out of the key, so the dates asked for are the ones that the
            // comparison uses.
            days.insert(QDate::fromJulianDay(static_cast<qint64>(key >> 16) / 1440));   // the key's day
        }
    }
    QList<QDate> dates(days.begin(), days.end());
    std::sort(dates.begin(), dates.end());
    std::unordered_set<quint64> stored;
    if (!ReadStoredKeys(kind, dates, &stored))
        return false;
    for (std::size_t i = 0; i < rowKeys.size(); ++i) {
        if (WriteTick())
            return false;
        // A null date-time is what drops a row: SelectNewRows puts only valid entries into the
        // write order.
        if (rowKeys[i] && stored.contains(*rowKeys[i]))
            s.WrRowDateTime[i] = QDateTime();
    }
    return true;
}

// These wrappers expect WrRowDateTime to hold the rows of the same kind's grid, as SelectNewRows
// fills it, because entry i is read against grid row i + 1.
bool DropStoredHourRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Hour, from, to); }
bool DropStoredDayRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Day, from, to); }
bool DropStoredMonRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Mon, from, to); }
bool DropStoredChangRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Chang, from, to); }
bool DropStoredAlarmRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Alarm, from, to); }
bool DropStoredOperRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Oper, from, to); }
bool DropStoredSpecRows(const QDateTime& from, const QDateTime& to) { return DropStoredRows(Kind::Special, from, to); }

WriteOutcome WriteArchivesToDb()
{
    ArcWriteState& s = ArcWr();
    // The error flag and the last error are reset first, so that an outcome or log line cannot
    // come from an earlier job.
    s.DbFailed = false;
    ClearLastDbError();
    const QString id = CurrentCorrectorId();
    s.CurrentId = id;
    if (id.isEmpty())
        return WriteOutcome::NoCorrector;

    SetGauge(1);
    PollTrack::ResetWrittenRecords();
    ClearPollWrittenMask();
    SyncDirectoryHeader(id);
    if (!LocateCorrector(id))
        return WriteOutcome::NoCorrector;
    ReadLastRecords();
    // Taken before any archive is written; the parameter file decision near the end compares it
    // with the newest record after the write.
    s.LastStoredBefore = LatestLastRecordTime();

    // Parameter file by the origin of the grids.
    const std::uint8_t source = St().DataSourceKind;
    bool decideAtEnd = false;
    if (source == 1 || source == 2 || source == 5) {
        SaveCorrectorParamFile(id);
    } else if (source == 3 || source == 4 || source == 7 || source == 8) {
        // For these sources an existing parameter file is kept for now and judged after the write,
        // while a missing one is saved at once. Source values in neither list save no file.
        if (ParamFileExists(id))
            decideAtEnd = true;
        else
            SaveCorrectorParamFile(id);
    }
    // The marks must follow ClearPollWrittenMask, which would wipe them.
    if (Db().GasWritten)
        SetWrittenKind(7);
    if (Db().ClockCorrected)
        SetWrittenKind(8);

    // The energy writers run on the rows already prepared for their kind; without the feature a
    // null takes their place.
    const bool energy = St().Fw47bFeatures;
    // Each later kind runs only while end is empty, so the first stop or failure skips all the
    // rest.
    std::optional<WriteOutcome> end = RunKind(Kind::Hour, {StoreHourlyRows}, id);
    if (!end)
        end = RunKind(Kind::Day, {StoreDailyRows, energy ? Writer(StoreDailyEnergyRows) : nullptr}, id);
    if (!end)
        end = RunKind(Kind::Mon, {StoreMonthlyRows, energy ? Writer(StoreMonthlyEnergyRows) : nullptr}, id);
    if (!end)
        end = RunKind(Kind::Chang, {StoreChangeRows}, id);
    if (!end && St().IsNewCor) {
        end = RunKind(Kind::AlarmD, {StoreAlarmDayRows}, id);
        if (!end)
            end = RunKind(Kind::AlarmH, {StoreAlarmHourRows}, id);
    } else if (!end) {
        end = RunKind(Kind::Alarm, {StoreAlarmRows}, id);
    }
    if (!end)
        end = RunKind(Kind::Oper, {StoreOperRows}, id);
    if (!end)
        end = RunKind(Kind::Special, {StoreSpecRows}, id);
    // An empty optional never equals Failed, so a full run passes both tests. The only other
    // outcome here is Stopped, which returns without the measurement, the late parameter file
    // decision or the poll-book entry.
    if (end == WriteOutcome::Failed)
        return EndFailed();
    if (end)
        return *end;

    // With a GaugeMax of 1000 the gauge jumps to 950 here and to 990 at the end, whatever the
    // ticks had reached.
    SetGauge(s.GaugeMax - RoundedPercent(s.GaugeMax, 5));
    if (s.MomentaryRead) {
        // Cleared before the store, so a measurement that fails is not tried again by the next
        // job.
        s.MomentaryRead = false;
        if (!StoreMeasurement(id))
            return EndFailed();
    }
    if (decideAtEnd) {
        // Located and read again so that the last-record times include the rows just written.
        LocateCorrector(id);
        ReadLastRecords();
        s.ParamFileTime = DeviceEpoch();
        const QDateTime newest = LatestLastRecordTime();
        // The file is saved unless the newest record was later before the write than it is now, or
        // has vanished. Equal times save it, and so does a table that held no records before.
        if (!(s.LastStoredBefore.isValid() && (!newest.isValid() || s.LastStoredBefore > newest)))
            SaveCorrectorParamFile(id);
    }
    // Reached only when no archive kind stopped or failed, so an interrupted job leaves no
    // poll-book entry.
    if (!WritePollBookEntry(id))
        return EndFailed();
    CloseAllTables();
    SetGauge(s.GaugeMax - RoundedPercent(s.GaugeMax, 1));
    return WriteOutcome::Done;
}

WriteOutcome RunArchiveWriteJob()
{
    ArcWriteState& s = ArcWr();
    // Cleared here and not in WriteArchivesToDb, so a direct call of that function with the flag
    // still set stops at its first tick.
    s.DbWriteStop = false;
    s.GaugeMax = CountArchiveGridRows();
    const WriteOutcome outcome = WriteArchivesToDb();
    // Cleared for every outcome, so a stopped or failed job is not left pending.
    St().DbWritePending = false;
    return outcome;
}
