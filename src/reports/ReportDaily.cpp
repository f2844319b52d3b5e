/*
 * Prints a table with one row per gas day, summed from hourly records of either the database or
 * the on-screen grid, and a closing totals row. Both printers set the period and the contract
 * hour, let WalkGasDays() hand out the day limits, add the matching hours to DaySums and have
 * DailyTable turn them into rows. The sums live in the shared RepTables(), so two tables cannot be
 * built at once. In the sums, slots 0 to 3 are volumes, 4 pressure, 5 temperature and 9 the count
 * behind the averages.
 */
#include "reports/ReportDaily.h"

#include "classic/ArchiveGrid.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr Tri kTotalsLabel = {"| Того  :", "| Итого :", "| Total :"};
constexpr Tri kTotalsLabelDb = {"| Того :", "| Итого :", "| Total :"};

// Editions 3 and 5 show working and alarm working volumes only.
bool shortRows() { return St().Edition == 3 || St().Edition == 5; }

// The running total and the rows of one table.
class DailyTable {
public:
    // Period sums are cleared on construction, so they are already empty if the printer then
    // returns for want of a period.
    explicit DailyTable(bool database) : m_database(database)
    {
        RepTables().PeriodFlags = 0;
        ClearPeriodTotals();
    }

    void startDay()
    {
        RepTables().DayFlags = 0;
        ClearDaySums();
    }

    void endDay(const QDate& date)
    {
        ReportTables& t = RepTables();
        const auto& ds = t.DaySums;
        auto& pt = t.PeriodTotals;
        for (int k = 0; k < 4; ++k)
            pt[k] += ds[k];
        // Slots 0 and 2 are the working and alarm working volumes, 1 and 3 the standard and alarm
        // standard ones. The running column thus adds up working volume in short rows and standard
        // volume in the others.
        m_running += shortRows() ? ds[0] + ds[2] : ds[1] + ds[3];
        // The period gets the day's average, not its hourly sum, so each day weighs the same. A
        // day of 24 hours averaging 10 and a day of one hour averaging 20 give 15. A day without
        // counted hours is left out, which also avoids a division by zero.
        if (ds[9] != 0) {
            pt[4] += ds[4] / ds[9];
            pt[5] += ds[5] / ds[9];
            pt[9] += 1;
        }
        const QString lead = DayRowLead(date.toString(QStringLiteral("dd.MM.yyyy")));
        const QString flags = FlagPairText(t.DayFlags);
        if (shortRows())
            WriteTableRow(ShortDayRow(lead, VolumeText(ds[0]), VolumeText(ds[2]), VolumeText(ds[0] + ds[2]),
                                      VolumeText(m_running), flags));
        else
            WriteTableRow(DayTableRow(lead, {VolumeText(ds[0]), VolumeText(ds[1]), VolumeText(ds[2]), VolumeText(ds[3])},
                                      VolumeText(ds[1] + ds[3]), VolumeText(m_running), PressureCell(ds[4], ds[9]),
                                      TemperatureCell(ds[5], ds[9]), flags));
    }

    void finish()
    {
        ReportTables& t = RepTables();
        const auto& pt = t.PeriodTotals;
        // The period volumes are also left in the Sum fields of RepTables(), where they outlive
        // this object.
        t.SumVWork = pt[0];
        t.SumVStd = pt[1];
        t.SumVWorkAlarm = pt[2];
        t.SumVStdAlarm = pt[3];
        const QString lead = TotalsRowLead(m_database);
        const QString flags = FlagPairText(t.PeriodFlags);
        // m_running already holds the sum of both volumes shown, so it serves as the total in the
        // column where day rows print their own sum.
        if (shortRows())
            WriteTableRow(ShortDayRow(lead, VolumeText(pt[0]), VolumeText(pt[2]), VolumeText(m_running), NoTotalCell, flags));
        else
            WriteTableRow(DayTableRow(lead, {VolumeText(pt[0]), VolumeText(pt[1]), VolumeText(pt[2]), VolumeText(pt[3])},
                                      VolumeText(m_running), NoTotalCell, PressureCell(pt[4], pt[9]),
                                      TemperatureCell(pt[5], pt[9]), flags));
    }

private:
    bool m_database;
    double m_running = 0;
};

// Each status goes into both flag sets: the day's is cleared by startDay(), the period's lasts
// until the totals row.
void takeStatus(const QString& status)
{
    ReportTables& t = RepTables();
    t.DayFlags = FlagBitsFromStatus(status, t.DayFlags);
    t.PeriodFlags = FlagBitsFromStatus(status, t.PeriodFlags);
}

// One hour of the hourly table into DaySums.
void addHourRecord()
{
    auto& ds = RepTables().DaySums;
    const auto field = [](int n) { return ReadTableField(Kind::Hour, n); };
    for (int k = 0; k < 4; ++k)
        ds[k] += CellNumber(field(9 + k));
    // Every database record counts towards the averages, whereas addHourRow() first checks for a
    // missing value.
    ds[9] += 1;
    ds[4] += ConvertToShownPressure(field(22), float(CellNumber(field(13))));
    ds[5] += CellNumber(field(14));
    takeStatus(field(17));
}

// One row of the hourly grid into DaySums; "*****" cells add nothing.
void addHourRow(const ArchiveGrid& g, int r)
{
    auto& ds = RepTables().DaySums;
    for (int k = 0; k < 4; ++k)
        if (!IsNoValue(g.cell(r, 3 + k)))
            ds[k] += CellNumber(g.cell(r, 3 + k));
    // Column 9 decides whether the row counts for pressure and temperature. Its volumes may have
    // been added all the same, so a day can have volumes and still show NoValueCell for its
    // averages.
    if (!IsNoValue(g.cell(r, 9))) {
        ds[9] += 1;
        ds[4] += CellNumber(g.cell(r, 7));
        ds[5] += CellNumber(g.cell(r, 8));
    }
    takeStatus(g.cell(r, 11));
}

} // namespace

QString DayRowLead(const QString& date) { return TableCell(date, 10); }

QString TotalsRowLead(bool database) { return PadRight(u' ', Rep(database ? kTotalsLabelDb : kTotalsLabel), 11); }

QString DayTableRow(const QString& lead, const std::array<QString, 4>& volumes, const QString& dayColumn,
                    const QString& sixthColumn, const QString& pressure, const QString& temperature,
                    const QString& end)
{
    QString row = lead;
    for (const QString& v : volumes)
        row += TableCell(v, 10);
    return row + TableCell(dayColumn, 11) + TableCell(sixthColumn, 11) + TableCell(pressure, 9) +
           TableCell(temperature, 7) + end;
}

QString ShortDayRow(const QString& lead, const QString& a, const QString& b, const QString& c, const QString& d,
                    const QString& end)
{
    return lead + TableCell(a, 10) + TableCell(b, 10) + TableCell(c, 10) + TableCell(d, 11) + end;
}

QString PressureCell(double sum, double count) { return count != 0 ? PressureAverageText(sum / count) : NoValueCell; }

QString TemperatureCell(double sum, double count)
{
    return count != 0 ? TemperatureAverageText(sum / count) : NoValueCell;
}

void PrintDailyFromBD()
{
    ProgramState& s = St();
    if (s.RepStop)
        return;
    // Created before the period is taken, so the constructor's clearing happens even when
    // TakeReportPeriod() fails.
    DailyTable table(true);
    if (!TakeReportPeriod())
        return;
    // From here on the function must reach RestoreContractHour(). A stop inside the walk only
    // leaves the lambda, so the totals of the days done so far are still printed and the hour is
    // restored.
    ContractHourFromDay(s.PeriodBeg);
    SetPeriodTexts();
    const QString id = RepChoices().corIdent;
    // The period read once, with room for the contract hour to move the last
    // day's end, then walked gas day by gas day.
    std::optional<DatedRecords> hours;
    // For a period of the 10th to the 12th this selects from the 9th to the 14th. If the selection
    // fails, hours stays empty, no day row appears and the totals row is still written.
    if (SelectHourRecords(id, s.PeriodBeg.addDays(-1), s.PeriodEnd.addDays(2)))
        hours.emplace(Kind::Hour, [] { return DatedRecordTime(Kind::Hour, 18); });
    int days = 0;
    WalkGasDays(DaySource::Database, [&](const QDateTime& start, const QDateTime& end) {
        if (s.RepStop)
            return false;
        table.startDay();
        int taken = 0;
        if (hours)
            hours->walk(start, end, [&] {
                addHourRecord();
                ++taken;
                return true;
            });
        // A day without records gets no row and does not touch the period totals.
        if (taken)
            table.endDay(start.date());
        // The stop keys and the window work while a long period runs.
        if (++days % 11 == 0)
            DelayMs(0);
        return true;
    });
    table.finish();
    RestoreContractHour();
}

void PrintDailyFromGrid()
{
    DailyTable table(false);
    if (!TakeReportPeriod())
        return;
    ContractHourFromGrid(St().PeriodBeg);
    SetPeriodTexts();
    // The row times once; a row whose date or time does not parse is never taken.
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    // Slot 0 stays empty because data rows start at 1. The max() keeps a negative row count from
    // turning into a huge unsigned size.
    std::vector<std::optional<QDateTime>> times(std::size_t(std::max(0, g.rowCount())));
    // ParseDateTimePair() leaves its result in the shared ParsedDT1, which has to be copied before
    // the next row is parsed.
    for (int r = 1; r < g.rowCount(); ++r)
        if (ParseDateTimePair(g.cell(r, 1), g.cell(r, 2)))
            times[std::size_t(r)] = St().ParsedDT1;
    WalkGasDays(DaySource::Grid, [&](const QDateTime& start, const QDateTime& end) {
        table.startDay();
        int taken = 0;
        // All rows are tried for each day, so the grid need not be in time order. Both limits are
        // inclusive: a row stamped exactly at start or end is taken.
        for (int r = 1; r < g.rowCount(); ++r) {
            const auto& t = times[std::size_t(r)];
            if (t && *t >= start && *t <= end) {
                addHourRow(g, r);
                ++taken;
            }
        }
        if (taken)
            table.endDay(start.date());
        return true;
    });
    table.finish();
    RestoreContractHour();
}
