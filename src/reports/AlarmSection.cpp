/*
 * Prints the alarm section of a report from the database or from the archive grids, with one walk
 * for both. Each entry point clears the shared state, fills an AlarmSource with functions that
 * fetch records and volumes, and hands it to runSection. That settles the period, then calls
 * AlarmWalk::day for the gas days in order and finish once at the end. The flags and alarm words
 * in AlarmSt() and the slots of AlarmDurations() are shared with the print helpers, so the order
 * of calls within a record matters.
 */
#include "reports/AlarmSection.h"

#include "classic/ArchiveGrid.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/AlarmWord.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr Tri kNoEntries = {"|                                            Записів не було                                           |",
                            "|                                          Записей не было                                             |",
                            "|                                          There were no entries                                       |"};

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");

// One archive entry with the alarm word after the event and the one before it. The volumes stay
// text because the rows show them as stored; they become numbers just for the totals.
struct AlarmRecord {
    QString date, time;      // as the prefix shows them
    std::uint16_t cur = 0, prev = 0;
    QString work, standard;  // volumes under alarm, as stored
    QDateTime at;
};

using Volumes = std::pair<double, double>;

// What differs between the two sources.
struct AlarmSource {
    DaySource kind;
    // The records of [from, to], both ends included, in archive order.
    std::function<std::vector<AlarmRecord>(const QDateTime& from, const QDateTime& to)> records;
    // The alarm volumes of the daily record of a date, and of the month record.
    std::function<std::optional<Volumes>(const QDate& day)> dayVolumes;
    // An empty result means there is no such record: the walk then uses the volumes of the alarm
    // record for a day, and its own running sum for a month.
    std::function<std::optional<Volumes>()> monthVolumes;
};

// Times are counted in days, so six hours are 0.25. An invalid time gives 0, the value that also
// marks a slot without a start.
double days(const QDateTime& t) { return t.isValid() ? double(t.toMSecsSinceEpoch()) / 86400000.0 : 0; }

QString volumeCell(double v) { return StripSpaces(FormatReal(v, 9, St().QDel)); }

Volumes volumesOf(const QString& work, const QString& standard) { return {CellNumber(work), CellNumber(standard)}; }

// One object serves a whole section, since the period sums build up over the days. It keeps a
// reference to the source, which must outlive it.
class AlarmWalk {
public:
    explicit AlarmWalk(const AlarmSource& src) : m_src(src) {}

    void day(const QDateTime& start, const QDateTime& end)
    {
        AlarmState& a = AlarmSt();
        // AlarmRowsPrinted is left alone here, because finish needs to know whether any day of the
        // section printed a row.
        a.AlarmStateOn = a.AlarmDayRowsPrinted = false;
        bool dayTotalWritten = false;
        double daySum = 0;
        const std::vector<AlarmRecord> recs = m_src.records(start, end);
        if (recs.empty())
            return;
        const bool dayReport = RepChoices().period == RepPeriod::Day;
        const bool fromHourly = St().TotalsFromHourly;
        const QString date = start.date().toString(kDayFormat);
        for (std::size_t i = 0; i < recs.size(); ++i) {
            const AlarmRecord& r = recs[i];
            a.AlarmRecordRowPrinted = false;
            const QString prefix = AlarmRecordPrefix(r.date, r.time);
            // AccumulateAlarmDurations takes the two words from the shared state, so they must be
            // stored before it is called.
            a.AlarmWordCur = r.cur;
            a.AlarmWordPrev = r.prev;
            AccumulateAlarmDurations(r.at, start);
            // The day's time in alarm counts from its first printed row.
            if (!a.AlarmDayRowsPrinted)
                m_prevAt = r.at;
            // The step is judged by the state the earlier records left, as SetAlarmPresentFlag
            // sees this word afterwards. With the alarm on and a row printed at 10:00, a record at
            // 12:00 adds two hours. The lower bound of 0 keeps a record timed before its
            // predecessor from reducing the sum.
            const double step = a.AlarmStateOn ? std::max(0.0, days(r.at) - days(m_prevAt)) : 0;
            m_prevAt = r.at;
            SetAlarmPresentFlag(r.cur);
            daySum += step;
            m_periodTime += step;

            const auto rows = [&] {
                // Built when the lambda runs, after the step was added, so the duration shown
                // reaches up to this very record.
                const QString cells = AlarmValueCells(r.work, r.standard, DurationToText(daySum));
                for (int k = 1; k <= 16; ++k)
                    PrintAlarmRowLine(prefix, AlarmTransitionText(k, r.cur, r.prev), cells);
            };
            const auto continues = [&] {
                for (int k = 1; k <= 16; ++k)
                    PrintAlarmContinueLine(prefix, k, r.cur);
            };
            // With several records, ordinary ones print their transitions, while a day-total
            // record either opens the day (first) or closes it (last). One in the middle prints
            // nothing. A day with a single record prints only when the totals come from hourly
            // data.
            if (recs.size() > 1) {
                if (!IsDayTotalRecord(r.cur)) {
                    rows();
                    continue;
                }
                if (i == 0 && a.AlarmStateOn)
                    continues();
                // The day is closed here only if rows were printed; the flag then keeps the block
                // after the loop from writing a second total.
                if (i + 1 == recs.size() && a.AlarmDayRowsPrinted) {
                    dayTotalWritten = true;
                    std::optional<Volumes> v;
                    if (!fromHourly)
                        v = m_src.dayVolumes(start.date());
                    // Reached with an empty value when totals come from hourly data or the day has
                    // no daily record; the closing alarm record's own volumes serve instead.
                    if (!v)
                        v = volumesOf(r.work, r.standard);
                    if (dayReport)
                        PrintAlarmDurations();
                    PrintDayTotalLine(date, AlarmValueCells(volumeCell(v->first), volumeCell(v->second),
                                                            DurationToText(daySum)));
                    addToPeriod(r);
                }
            } else if (fromHourly) {
                // A lone day-total record at the day's date with the alarm on means the alarm was
                // carried into the day without a change, so continuation lines are printed instead
                // of transitions.
                if (IsDayTotalRecord(r.cur) && r.at.date() == start.date() && a.AlarmStateOn)
                    continues();
                else
                    rows();
                // Clearing the flag keeps the block after the loop from adding a day total to a
                // single-record day.
                a.AlarmDayRowsPrinted = false;
            }
        }
        // Covers a day whose last record is not a day total, for instance one still running. The
        // last record supplies the volumes, and the time in alarm reaches up to that record.
        if (a.AlarmDayRowsPrinted && !dayTotalWritten) {
            const AlarmRecord& last = recs.back();
            if (dayReport)
                PrintAlarmDurations();
            addToPeriod(last);
            PrintDayTotalLine(date, AlarmValueCells(volumeCell(CellNumber(last.work)), volumeCell(CellNumber(last.standard)),
                                                    DurationToText(daySum)));
        }
    }

    void finish()
    {
        const AlarmState& a = AlarmSt();
        const RepPeriod period = RepChoices().period;
        if (a.AlarmRowsPrinted && (period == RepPeriod::Month || period == RepPeriod::Period)) {
            // For a month the stored month record replaces the sum of the days when there is one;
            // a free period always prints the sum.
            if (period == RepPeriod::Month && !St().TotalsFromHourly)
                if (const auto v = m_src.monthVolumes()) {
                    m_work = float(v->first);
                    m_standard = float(v->second);
                }
            PrintAlarmDurations();
            PrintPeriodTotalLine(AlarmValueCells(volumeCell(m_work), volumeCell(m_standard), DurationToText(m_periodTime)));
        }
        // No row in the whole section: the notice is printed and the table closed with a dash
        // line.
        if (!a.AlarmRowsPrinted) {
            WriteRep(kNoEntries);
            WriteReportLine(DashLine(AlarmTableWidth));
        }
    }

private:
    void addToPeriod(const AlarmRecord& r)
    {
        // Each value is rounded to float before it is added; summing in double could change the
        // last digits printed.
        m_work += float(CellNumber(r.work));
        m_standard += float(CellNumber(r.standard));
    }

    const AlarmSource& m_src;
    QDateTime m_prevAt;
    float m_work = 0, m_standard = 0;   // the corrector's own single precision
    double m_periodTime = 0;
};

void startSection()
{
    // Must run before the walk, because the slots and flags would otherwise still hold the
    // previous section's alarms.
    ResetAlarmDurations();
    AlarmState& a = AlarmSt();
    a.AlarmRowsPrinted = a.AlarmDayRowsPrinted = a.AlarmRecordRowPrinted = a.AlarmStateOn = false;
}

// The walk over the gas days of the period; false when the period failed.
bool runSection(const AlarmSource& src, const std::function<bool()>& narrow, const std::function<void()>& prepare)
{
    ProgramState& s = St();
    if (!TakeReportPeriod())
        return false;
    // Narrowing applies to a free period with totals from daily records. If it leaves nothing, the
    // section ends without output, yet the result is true because the period itself did not fail.
    if (RepChoices().period == RepPeriod::Period && !s.TotalsFromHourly && !narrow())
        return true;
    // Comes after the narrowing, since the database selection is built from the period bounds.
    prepare();
    if (src.kind == DaySource::Database)
        ContractHourFromDay(s.PeriodBeg);
    else
        ContractHourFromGrid(s.PeriodBeg);
    AlarmWalk walk(src);
    int n = 0;
    // Returning false ends the walk early, but finish and RestoreContractHour still run, so the
    // contract hour set above does not leak into later reports.
    WalkGasDays(src.kind, [&](const QDateTime& start, const QDateTime&) {
        if (src.kind == DaySource::Database && s.RepStop)
            return false;
        // The record at the next day's start closes this day and opens the next.
        walk.day(start, RepTables().DayWindowStart);
        if (src.kind == DaySource::Database && ++n % 11 == 0)
            DelayMs(0);
        return true;
    });
    walk.finish();
    RestoreContractHour();
    return true;
}

} // namespace

std::array<AlarmDurationSlot, 16>& AlarmDurations()
{
    // Slot k-1 belongs to position k. The slots live on between days, which is how a period's
    // durations add up.
    static std::array<AlarmDurationSlot, 16> ds;
    return ds;
}

void ResetAlarmDurations() { AlarmDurations() = {}; }

// Day-total records open or close the day for all positions at once; other records are read as
// changes between the previous and the current word.
void AccumulateAlarmDurations(const QDateTime& at, const QDateTime& dayStart)
{
    const double t = days(at);
    const std::uint16_t cur = AlarmSt().AlarmWordCur, prev = AlarmSt().AlarmWordPrev;
    auto& ds = AlarmDurations();
    if (cur & DayTotalBit) {
        if (at == dayStart) {
            // The day-total record that opens the day: what it carries begins here.
            for (int k = 1; k <= 16; ++k) {
                AlarmDurationSlot& d = ds[std::size_t(k - 1)];
                // Dropping the old start keeps time before the day's opening out of it; positions
                // set in the word start afresh at this moment.
                d.start = d.running = 0;
                if (k != DayTotalPosition && (cur & AlarmPositionBit(k))) {
                    d.occurred = d.active = true;
                    d.start = t;
                }
            }
        } else {
            for (AlarmDurationSlot& d : ds) {
                // Closes the day: an alarm on since 20:00 adds 0.5 at a day total of 08:00, and
                // the sum moves into total. The same record also opens the next day, where the
                // branch above starts the alarm again, so no time is counted twice.
                if (d.active && d.start != 0)
                    d.running += t - d.start;
                d.total += d.running;
                d.running = 0;
                d.active = false;
                d.start = t;
            }
        }
        return;
    }
    for (int k = 1; k <= 16; ++k) {
        AlarmDurationSlot& d = ds[std::size_t(k - 1)];
        const std::uint16_t bit = AlarmPositionBit(k);
        // Only a change counts: a bit set in both words leaves its slot running. On at 10:00 and
        // off at 16:00 adds 0.25 to running.
        if ((cur & bit) && !(prev & bit)) {
            d.occurred = d.active = true;
            d.start = t;
        } else if ((prev & bit) && !(cur & bit)) {
            // An alarm that ends without a known start adds nothing; counting from 0 would add the
            // whole time since the epoch.
            if (d.start != 0)
                d.running += t - d.start;
            d.active = false;
            d.start = 0;
        }
    }
}

void PrintAlarmDurations()
{
    const auto& ds = AlarmDurations();
    for (int k = 1; k <= 16; ++k) {
        const AlarmDurationSlot& d = ds[std::size_t(k - 1)];
        // The time moved to total by day-total records and the spans ended since then are added;
        // positions that never occurred get no line.
        if (d.occurred)
            PrintAlarmDurationLine(DurationToText(d.total + d.running), k);
    }
}

// False means the report was stopped beforehand or the period could not be taken; a section
// without entries still gives true.
bool PrintAlarmsFromBD()
{
    ProgramState& s = St();
    startSection();
    if (s.RepStop)
        return false;
    const QString id = RepChoices().corIdent;
    // Filled by select below, which runSection calls before the first day. If the selection fails
    // it stays empty, the days have no records, and the notice of no entries is printed.
    std::optional<DatedRecords> all;
    AlarmSource src{DaySource::Database, {}, {}, {}};
    src.records = [&](const QDateTime& from, const QDateTime& to) {
        std::vector<AlarmRecord> recs;
        if (!all)
            return recs;
        all->walk(from, to, [&] {
            const auto field = [](int n) { return ReadTableField(Kind::Alarm, n); };
            // Fields 9 and 10 are the current and previous alarm words, 11 and 12 the volumes.
            // Field 13 gives the time used for ordering and durations, apart from the date and
            // time texts that are shown.
            AlarmRecord r{ParseDateText(field(7)), NormalizeTimeText(field(8)), AlarmWordFromText(field(9)),
                          AlarmWordFromText(field(10)), field(11), field(12), DatedRecordTime(Kind::Alarm, 13)};
            recs.push_back(std::move(r));
            return true;
        });
        return recs;
    };
    src.dayVolumes = [&](const QDate& d) -> std::optional<Volumes> {
        if (!SelectDayRecord(id, d.toString(kDayFormat)))
            return std::nullopt;
        return volumesOf(ReadTableField(Kind::Day, 11), ReadTableField(Kind::Day, 12));
    };
    src.monthVolumes = [&]() -> std::optional<Volumes> {
        if (!FindMonthRecord(s.RepBegDate))
            return std::nullopt;
        const QString work = ReadTableField(Kind::Mon, 11), standard = ReadTableField(Kind::Mon, 12);
        // A month record with an unfilled volume counts as missing, so the sum of the days is
        // printed rather than a zero.
        if (work.isEmpty() || standard.isEmpty())
            return std::nullopt;
        return volumesOf(work, standard);
    };
    const auto narrow = [&] { return s.RepKindFlag || NarrowPeriodToDayRecords(); };
    // The period read once, with room for the contract hour to move the
    // last day's end.
    const auto select = [&] {
        // Wider than the period: 05.03 to 10.03 selects from 04.03 to 12.03. The walk then cuts
        // out the exact span for each day.
        if (SelectAlarmRecords(id, DateTimeToText(s.PeriodBeg.addDays(-1)), DateTimeToText(s.PeriodEnd.addDays(2))))
            all.emplace(Kind::Alarm, [] { return DatedRecordTime(Kind::Alarm, 13); });
    };
    return runSection(src, narrow, select);
}

void PrintAlarmsFromGrid()
{
    ProgramState& s = St();
    startSection();
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Alarm);
    AlarmSource src{DaySource::Grid, {}, {}, {}};
    src.records = [&](const QDateTime& from, const QDateTime& to) {
        std::vector<AlarmRecord> recs;
        AlarmGridRange range;
        // A true result means there are no rows to read, so the day stays empty.
        if (AlarmGridRowsInRange(from, to, range))
            return recs;
        // The ring's order, from the earliest record of the day on.
        for (int i = 0; i < range.count; ++i) {
            // Rows count from 1 and wrap at the end: with 200 records and the earliest at 198, i =
            // 2 gives row 200 and i = 3 gives 201, which becomes row 1.
            int row = range.earliest + i;
            if (row > g.recordCount())
                row -= g.recordCount();
            if (!ParseDateTimePair(g.cell(row, 1), g.cell(row, 2)))
                continue;
            // ParseDateTimePair leaves its result in the shared state, so it is copied before
            // another parse can replace it.
            const QDateTime at = s.ParsedDT1;
            // The run of rows may include times outside the day, so each is checked again; both
            // ends belong to the day.
            if (at < from || at > to)
                continue;
            recs.push_back({g.cell(row, 1), g.cell(row, 2), AlarmWordFromText(g.cell(row, 3)),
                            AlarmWordFromText(g.cell(row, 4)), g.cell(row, 5), g.cell(row, 6), at});
        }
        return recs;
    };
    src.dayVolumes = [](const QDate& d) -> std::optional<Volumes> {
        // Grid rows count from 1, and 0 says that the date is not in the grid.
        const int row = DayGridRowOfDate(d.toString(kDayFormat));
        if (!row)
            return std::nullopt;
        const ArchiveGrid& days = CorrectGrids().grid(ArchiveKind::Daily);
        return volumesOf(days.cell(row, 5), days.cell(row, 6));
    };
    src.monthVolumes = [&]() -> std::optional<Volumes> {
        const int row = MonthGridRowOfMonth(s.RepBegDate);
        if (!row)
            return std::nullopt;
        const ArchiveGrid& months = CorrectGrids().grid(ArchiveKind::Monthly);
        return volumesOf(months.cell(row, 5), months.cell(row, 6));
    };
    // A period reaches no further than the daily grid.
    const auto narrow = [&] {
        QDate first, last;
        const QDate end = QDate::fromString(ParseDateText(s.RepEndDate), kDayFormat);
        // Without usable dates, or with the end inside the grid, the period stays as it is.
        if (!DayGridDateRange(first, last) || !end.isValid() || end <= last)
            return true;
        s.RepEndDate = last.toString(kDayFormat);
        // The bounds must be worked out again after the end date moved: an end of 20.05 with a
        // grid up to 15.05 becomes 15.05.
        return GasPeriodBounds(s.RepBegDate, s.RepEndDate);
    };
    // The grids are read directly during the walk, so there is nothing to prepare.
    runSection(src, narrow, [] {});
}
