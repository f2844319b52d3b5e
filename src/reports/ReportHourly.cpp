/*
 * Builds the hourly table of one gas day and the totals line that closes it, from database records
 * or from the hourly grid. The row writers set the bounds of the gas day, move them by the
 * contract hour, then walk the hours in order, adding each row to DaySums and, where the layout
 * has flags, to HourDayFlags. The totals writers must run after them: they either format those
 * sums or read the day's own record, and hand four volumes on through the SumV fields.
 */
#include "reports/ReportHourly.h"

#include "classic/ArchiveGrid.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDaily.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <optional>
#include <vector>

namespace {

constexpr Tri kDayLabel = {"| Того за добу :  ", "|Итого за сутки:  ", "|Total per day :  "};
constexpr int kCellChars = 32;   // the grid writer's buffer cuts every cell

// Editions whose rows print two volumes and their sum instead of the full set of columns.
bool shortRows() { return St().Edition == 3 || St().Edition == 5; }

QString hourRow(const QString& date, const QString& time, const QStringList& values, const QString& end)
{
    QString row = TableCell(date, 10) + TableCell(time, 6);
    for (const QString& v : values)
        row += TableCell(v, 10);
    return row + end;
}

// Clears the day's sums; the gas day of RepBegDate into PeriodBeg/PeriodEnd.
bool startHourDay()
{
    // Flags and sums are cleared before the date is checked, so a date that fails leaves no sums
    // of an earlier day for the totals line.
    RepTables().HourDayFlags = 0;
    ClearDaySums();
    ProgramState& s = St();
    if (!GasDayBounds(s.RepBegDate))
        return false;
    s.RepEndDate = DateTimeToText(s.PeriodEnd).left(10);
    return true;
}

// The day ends where the contract hour recorded for it ends it.
void endAtShiftedHour()
{
    St().PeriodEnd = DayWindowEnd();
    SetPeriodTexts();
}

void takeFlags(const QString& status)
{
    // The bits gathered so far go in as the second argument and come back with the new ones; a
    // row's own flags are taken with 0 instead.
    RepTables().HourDayFlags = FlagBitsFromStatus(status, RepTables().HourDayFlags);
}

// ---- database ----

QString hourField(int n) { return ReadTableField(Kind::Hour, n); }

void printHourRecord()
{
    auto& ds = RepTables().DaySums;
    const double pressure = ConvertToShownPressure(hourField(22), float(CellNumber(hourField(13))));
    // Fields 9 to 16 feed slots 0 to 7. Slot 4 takes the converted pressure, so that the day's
    // mean is in the unit of the rows above it.
    for (int k = 0; k < 8; ++k)
        ds[k] += k == 4 ? pressure : CellNumber(hourField(9 + k));
    // Slot 9 counts the hours and is the divisor of the means in daySumCells.
    ds[9] += 1;
    takeFlags(hourField(17));
    WriteTableRow(hourRow(hourField(7), NormalizeTimeText(hourField(8)),
                          {hourField(9), hourField(10), hourField(11), hourField(12), FormatReal(pressure, 9, 3),
                           hourField(14), hourField(16)},
                          FlagPairText(FlagBitsFromStatus(hourField(17), 0))));
}

// ---- grid ----

struct HourRow {
    QDateTime at;
    QStringList cells;   // columns 0..11
};

QString cell(const HourRow& r, int col) { return r.cells.value(col); }

// A cell without a value adds 0 to the sums.
double number(const HourRow& r, int col) { return IsNoValue(cell(r, col)) ? 0 : CellNumber(cell(r, col)); }

QString sumText(const HourRow& r, int a, int b) { return VolumeText(number(r, a) + number(r, b)); }

void printHourRow(const HourRow& r)
{
    auto& ds = RepTables().DaySums;
    const int edition = St().Edition;
    const QString date = cell(r, 1), time = cell(r, 2);
    if (edition == 5 || edition == 6) {
        // These layouts keep no averages and no flags.
        ds[0] += number(r, 3);
        ds[1] += number(r, 4);
        if (edition == 5)
            WriteTableRow(hourRow(date, time, {cell(r, 3), cell(r, 4), sumText(r, 3, 4)}, QStringLiteral("|")));
        else
            WriteTableRow(TableCell(date, 10) + TableCell(time, 6) + TableCellClosed(cell(r, 5), 18));
        return;
    }
    // Columns 3 to 10 fill slots 0 to 7 in the same order as the database fields do, which lets
    // daySumCells serve both sources.
    for (int k = 0; k < 8; ++k)
        ds[k] += number(r, 3 + k);
    // Only rows with a value in column 9 raise the divisor of the means.
    if (!IsNoValue(cell(r, 9)))
        ds[9] += 1;
    takeFlags(cell(r, 11));
    const QString flags = FlagPairText(FlagBitsFromStatus(cell(r, 11), 0));
    if (edition == 3)
        WriteTableRow(hourRow(date, time, {cell(r, 3), cell(r, 5), sumText(r, 3, 5)}, flags));
    else
        WriteTableRow(hourRow(date, time,
                              {cell(r, 3), cell(r, 4), cell(r, 5), cell(r, 6), cell(r, 7), cell(r, 8), cell(r, 10)},
                              flags));
}

// ---- totals line ----

void handVolumes(double work, double std, double workAlarm, double stdAlarm)
{
    ReportTables& t = RepTables();
    t.SumVWork = work;
    t.SumVStd = std;
    t.SumVWorkAlarm = workAlarm;
    t.SumVStdAlarm = stdAlarm;
}

void totalsLine(const QStringList& cells)
{
    // With an empty list the line is just the label followed by the flags; this is how a day
    // without its own record is shown.
    QString line = PadRight(u' ', Rep(kDayLabel), 18);
    for (const QString& c : cells)
        line += TableCell(c, 10);
    WriteTableRow(line + FlagPairText(RepTables().HourDayFlags));
}

// The totals of the listed hours; the volumes go to the totals block.
QStringList daySumCells()
{
    const auto& ds = RepTables().DaySums;
    handVolumes(ds[0], ds[1], ds[2], ds[3]);
    // Slots 4 and 5 go out together with the hour count, and slot 7 is divided by it here; a count
    // of 0 gives NoValueCell, which avoids a division by zero.
    return {VolumeText(ds[0]),          VolumeText(ds[1]),           VolumeText(ds[2]),
            VolumeText(ds[3]),          PressureCell(ds[4], ds[9]),  TemperatureCell(ds[5], ds[9]),
            ds[9] != 0 ? FormatReal95(ds[7] / ds[9]) : NoValueCell};
}

} // namespace

void PrintHourlyFromBD()
{
    ProgramState& s = St();
    if (!startHourDay())
        return;
    // The order counts: the contract hour is loaded first, the shift uses the day after the start,
    // and only then are the end and the period texts set, which the selection below reads.
    ContractHourFromDay(s.PeriodBeg);
    ShiftByContractHour(s.PeriodBeg.addDays(1));
    endAtShiftedHour();
    const QString id = RepChoices().corIdent;
    const ReportTables& t = RepTables();
    // This selection only tells whether the day has records; the rows come from the second one.
    if (SelectHourRecords(id, t.RepPeriodBegText, t.RepPeriodEndText)) {
        // The day read once (with the last hour's minutes), then walked hour by hour.
        std::optional<DatedRecords> records;
        // PeriodEnd is taken as the start of the last hour. With an end of 08:00 the selection
        // runs to 08:59, and the loop, which includes PeriodEnd, still visits that hour.
        if (SelectHourRecords(id, s.PeriodBeg, s.PeriodEnd.addSecs(59 * 60)))
            records.emplace(Kind::Hour, [] { return DatedRecordTime(Kind::Hour, 18); });
        int hours = 0;
        for (QDateTime h = s.PeriodBeg; records && h <= s.PeriodEnd && !s.RepStop; h = h.addSecs(3600)) {
            records->walk(h, h.addSecs(59 * 60), [] {
                printHourRecord();
                return true;
            });
            // Every eleventh hour pending events get a turn, so that RepStop can change while the
            // loop runs.
            if (++hours % 11 == 0)
                DelayMs(0);
        }
    }
    RestoreContractHour();
}

void PrintHourlyFromGrid()
{
    ProgramState& s = St();
    if (!startHourDay())
        return;
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    std::vector<HourRow> rows;
    for (int r = 1; r < g.rowCount(); ++r) {
        if (!GridRowInPeriod(g.cell(r, 1), g.cell(r, 2)))
            continue;
        // Tested before the row is added: 54 rows pass, a 55th ends the table with a message and
        // no row printed. The contract hour is still untouched here, so there is nothing to
        // restore.
        if (int(rows.size()) == MaxHourRowsPerDay) {
            ErrorBox(Tx(ReportTexts, ReportRow::HourRowsExceeded));
            return;
        }
        // ParsedDT1 holds the time of the row just checked; it is copied at once because the next
        // check replaces it.
        HourRow row{s.ParsedDT1, {}};
        for (int c = 0; c < 12; ++c)
            row.cells << g.cell(r, c).left(kCellChars);
        rows.push_back(row);
    }
    if (rows.empty())
        return;
    ContractHourFromGrid(s.PeriodBeg);
    ShiftByContractHourFromGrid(s.PeriodBeg.addDays(1));
    endAtShiftedHour();
    for (QDateTime h = s.PeriodBeg; h <= s.PeriodEnd; h = AddTimeText(QStringLiteral("01:00"), h)) {
        const QDateTime next = h.addSecs(3600);
        // Each hour includes its start and excludes its end: a row at 10:00 falls in the hour from
        // 10:00, one at 10:59 as well, one at 11:00 in the next.
        for (const HourRow& r : rows)
            if (r.at >= h && r.at < next)
                printHourRow(r);
    }
    RestoreContractHour();
}

void PrintHourlyTotalsFromBD()
{
    if (St().TotalsFromHourly) {
        totalsLine(daySumCells());
        return;
    }
    QStringList cells;
    const auto field = [](int n) { return ReadTableField(Kind::Day, n); };
    if (SelectDayRecord(RepChoices().corIdent, St().RepBegDate)) {
        // Should the day have several records, the last one supplies the totals.
        GoLastRecord(Kind::Day);
        // Without a readable date the cells stay empty and the SumV fields are not set here.
        if (!ParseDateText(field(7)).isEmpty()) {
            double v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = CellNumber(field(9 + k));
            const double pressure = ConvertToShownPressure(field(24), float(CellNumber(field(13))));
            cells = {VolumeText(v[0]), VolumeText(v[1]), VolumeText(v[2]), VolumeText(v[3]),
                     FormatReal(pressure, 9, 3), field(14), field(16)};
            handVolumes(v[0], v[1], v[2], v[3]);
        }
    }
    totalsLine(cells);
}

void PrintHourlyTotalsFromGrid()
{
    if (St().TotalsFromHourly) {
        // Called even for the short editions, which drop the cells, because it also sets the SumV
        // fields.
        const QStringList cells = daySumCells();
        totalsLine(shortRows() ? QStringList() : cells);
        return;
    }
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
    QStringList cells;
    for (int r = 1; r < g.rowCount(); ++r) {
        if (!SameDateText(g.cell(r, 1), St().RepBegDate))
            continue;
        const auto value = [&](int col) { return IsNoValue(g.cell(r, col)) ? 0 : CellNumber(g.cell(r, col)); };
        if (shortRows()) {
            cells = {g.cell(r, 3), g.cell(r, 5), VolumeText(value(3) + value(5))};
            handVolumes(value(3), value(4), value(AlarmVolumeColumn()), 0);
        } else {
            cells = {g.cell(r, 3), g.cell(r, 4), g.cell(r, 5), g.cell(r, 6), g.cell(r, 7), g.cell(r, 8), g.cell(r, 10)};
            handVolumes(value(3), value(4), value(AlarmVolumeColumn()), value(6));
        }
        // The first row with the date is used.
        break;
    }
    totalsLine(cells);
}
