/*
 * Builds the table of days for a month or period report, and its totals row, from the daily
 * records or the daily grid. Both writers clear the period sums, take the report period and go
 * through its gas days by date; the listed rows add to PeriodTotals, PeriodFlags, SumEnergy and,
 * outside edition 6, a running volume. The totals row comes from these sums, except in a month
 * report from the database, which uses the corrector's monthly record. The database writer selects
 * the whole period beforehand and then picks each day out of the records held.
 */
#include "reports/ReportMonthly.h"

#include "classic/ArchiveGrid.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDaily.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

#include <functional>
#include <optional>

namespace {

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");
const QString kNoEnergy = QStringLiteral("---");

// The gas days of the period by their dates: a daily record is dated on the
// day its gas day starts, so the one dated on the day after a period that
// ends at the contract hour belongs to the next period.
void forEachDay(const std::function<bool(const QDate&)>& day)
{
    // An invalid start date gives no days at all, and a callback that returns false ends the walk.
    const QDate last = LastGasDay(St().PeriodBeg.time());
    for (QDate d = St().PeriodBeg.date(); d.isValid() && d <= last; d = d.addDays(1))
        if (!day(d))
            return;
}

// The standard-volume total of a day; the database keeps it behind a letter.
QString meterEndText(const QString& text, bool database)
{
    // A database text "v1250" gives "1250", a grid text stays as it is, and an empty text or "--"
    // gives an empty result.
    if (text.isEmpty() || text == u"--")
        return QString();
    return database ? text.mid(1) : text;
}

void takeDayFlags(const QString& status)
{
    ReportTables& t = RepTables();
    // DayFlags holds the flags of one row only; PeriodFlags keeps those of all rows listed so far,
    // for the totals row.
    t.DayFlags = FlagBitsFromStatus(status, 0);
    t.PeriodFlags |= t.DayFlags;
}

QString energyText(double value) { return FormatReal(value, 9, EnergyDecimals()); }

// An energy record of kind Ed or Em in the unit shown.
double shownEnergy(int kind)
{
    return ConvertToShownEnergy(ReadTableField(kind, 9), float(CellNumber(ReadTableField(kind, 10))));
}

double shownPressure(int kind)
{
    return ConvertToShownPressure(ReadTableField(kind, 24), float(CellNumber(ReadTableField(kind, 13))));
}

void handVolumes(const std::array<double, 4>& v)
{
    ReportTables& t = RepTables();
    t.SumVWork = v[0];
    t.SumVStd = v[1];
    t.SumVWorkAlarm = v[2];
    t.SumVStdAlarm = v[3];
}

std::array<QString, 4> volumeTexts(const std::array<double, 4>& v)
{
    return {VolumeText(v[0]), VolumeText(v[1]), VolumeText(v[2]), VolumeText(v[3])};
}

std::array<double, 4> periodVolumes()
{
    const auto& pt = RepTables().PeriodTotals;
    return {pt[0], pt[1], pt[2], pt[3]};
}

// The totals row from the sums of the listed days.
QString sumsRow(bool database, double running)
{
    const ReportTables& t = RepTables();
    const auto& pt = t.PeriodTotals;
    // The running volume stands in the fifth column here, where the day rows have the day's own
    // sum. The sixth therefore has only energy to show, or NoTotalCell.
    return DayTableRow(TotalsRowLead(database), volumeTexts(periodVolumes()), VolumeText(running),
                       EnergyColumnShown() ? energyText(t.SumEnergy) : NoTotalCell, PressureCell(pt[4], pt[9]),
                       TemperatureCell(pt[5], pt[9]), FlagPairText(t.PeriodFlags));
}

void startTable()
{
    ReportTables& t = RepTables();
    t.SumEnergy = 0;
    t.PeriodFlags = 0;
    ClearPeriodTotals();
}

// ---- database ----

QString dayField(int n) { return ReadTableField(Kind::Day, n); }

void printDayRecord(double& running, const QString& dayEnergyText, double dayEnergy)
{
    ReportTables& t = RepTables();
    auto& pt = t.PeriodTotals;
    std::array<double, 4> v{};
    for (int k = 0; k < 4; ++k) {
        // Slots 0 to 3 hold the volumes, 4 the pressure sum, 5 the temperature sum and 9 the
        // number of records, by which the means are formed.
        v[std::size_t(k)] = CellNumber(dayField(9 + k));
        pt[k] += v[std::size_t(k)];
    }
    const double pressure = shownPressure(Kind::Day);
    pt[9] += 1;
    pt[4] += pressure;
    pt[5] += CellNumber(dayField(14));
    // Normal and alarm standard volumes are added together. Days of 100 and 5, then 200 and 0,
    // show day sums of 105 and 200 and running volumes of 105 and 305.
    running += v[1] + v[3];
    t.SumEnergy += dayEnergy;
    takeDayFlags(dayField(18));
    // Each record overwrites both readings, so after the walk those of the last listed day remain.
    St().RepMeterBeg = dayField(17);
    t.RepMeterEnd = meterEndText(dayField(27), true);
    WriteTableRow(DayTableRow(DayRowLead(dayField(7)), {dayField(9), dayField(10), dayField(11), dayField(12)},
                              VolumeText(v[1] + v[3]), EnergyColumnShown() ? dayEnergyText : VolumeText(running),
                              FormatReal(pressure, 9, 3), dayField(14), FlagPairText(t.DayFlags)));
}

// The totals row of a month: the corrector's monthly record.
QString monthRecordRow(double running)
{
    ReportTables& t = RepTables();
    const QString lead = TotalsRowLead(true);
    // The flags come from the listed days, even though the volumes of this row come from the
    // monthly record.
    const QString flags = FlagPairText(t.PeriodFlags);
    const auto field = [](int n) { return ReadTableField(Kind::Mon, n); };
    // Without a usable monthly record the row is only its lead and flags, and the SumV fields are
    // not set here.
    if (!FindMonthRecord(RepChoices().begDate.toString(kDayFormat)) || ParseDateText(field(7)).isEmpty())
        return lead + flags;
    std::array<double, 4> v{};
    for (int k = 0; k < 4; ++k)
        v[std::size_t(k)] = CellNumber(field(9 + k));
    const double pressure = shownPressure(Kind::Mon);
    const QString temperature = field(14);
    handVolumes(v);
    QString sixth = NoTotalCell;
    if (EnergyColumnShown() &&
        SelectEnergyMonthRecords(RepChoices().corIdent, t.RepPeriodBegText, t.RepPeriodEndText)) {
        // The monthly energy replaces the sum of the days. If no such record is found, the cell
        // shows NoTotalCell and SumEnergy keeps the sum of the days.
        t.SumEnergy = shownEnergy(Kind::Em);
        sixth = energyText(t.SumEnergy);
    }
    return DayTableRow(lead, volumeTexts(v), VolumeText(running), sixth, FormatReal(pressure, 9, 3), temperature, flags);
}

} // namespace

// Needs both the firmware feature and the ticked choice. When true, energy takes the place of the
// running volume in the sixth column of the full day rows.
bool EnergyColumnShown() { return St().Fw47bFeatures && RepChoices().energy; }

void PrintMonthlyFromBD()
{
    ProgramState& s = St();
    // Cleared before the period is checked, so that a failed period leaves no sums of an earlier
    // report.
    startTable();
    double running = 0;
    if (!TakeReportPeriod())
        return;
    SetPeriodTexts();
    const QString id = RepChoices().corIdent;
    // The period read once per table, then walked day by day.
    const QDate first = s.PeriodBeg.date(), last = LastGasDay(s.PeriodBeg.time());
    std::optional<DatedRecords> energy;
    // The times 00:00 and 23:59 make the selection cover the whole of the first and last day; the
    // test of the two dates keeps a reversed range from being selected.
    if (EnergyColumnShown() && first.isValid() && last >= first &&
        SelectEnergyDayRecords(id, first.toString(kDayFormat) + QStringLiteral(" 00:00"),
                               last.toString(kDayFormat) + QStringLiteral(" 23:59")))
        energy.emplace(Kind::Ed, [] { return RecordFieldDateTime(Kind::Ed, 11); });
    std::optional<DatedRecords> dayRecords;
    if (first.isValid() && last >= first && SelectDayRecords(id, first.toString(kDayFormat), last.toString(kDayFormat)))
        dayRecords.emplace(Kind::Day, [] { return DatedRecordTime(Kind::Day, 7); });
    int days = 0;
    forEachDay([&](const QDate& d) {
        // A stop ends only the list of days; the totals row below is still written.
        if (s.RepStop)
            return false;
        const QDateTime dayStart = NaiveDateTime(d, QTime(0, 0));
        QString dayEnergyText = kNoEnergy;
        double dayEnergy = 0;
        // Energy has to be read before the daily record, because printDayRecord prints and sums it
        // in the same row. The callback returns false, so only the first energy record of a day
        // counts; a day without one shows "---" and adds 0.
        if (energy)
            energy->walk(dayStart, NaiveDateTime(d, QTime(23, 59)), [&] {
                dayEnergy = shownEnergy(Kind::Ed);
                dayEnergyText = energyText(dayEnergy);
                return false;
            });
        if (dayRecords)
            dayRecords->walk(dayStart, dayStart, [&] {
                printDayRecord(running, dayEnergyText, dayEnergy);
                return true;
            });
        // The stop keys and the window work while a long period runs.
        if (++days % 11 == 0)
            DelayMs(0);
        return true;
    });
    // Only a month has a corrector record of its own; other periods are totalled from the listed
    // days.
    if (RepChoices().period == RepPeriod::Month) {
        WriteTableRow(monthRecordRow(running));
        return;
    }
    handVolumes(periodVolumes());
    WriteTableRow(sumsRow(true, running));
}

void PrintMonthlyFromGrid()
{
    ReportTables& t = RepTables();
    startTable();
    double running = 0;
    if (!TakeReportPeriod())
        return;
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
    const int edition = St().Edition;
    auto& pt = t.PeriodTotals;
    forEachDay([&](const QDate& d) {
        const QString date = d.toString(kDayFormat);
        // The grid is scanned once for each day, which lists the rows by date whatever their order
        // in the grid.
        for (int r = 1; r < g.rowCount(); ++r) {
            if (!SameDateText(g.cell(r, 1), date))
                continue;
            const auto cell = [&](int col) { return g.cell(r, col); };
            const auto value = [&](int col) { return IsNoValue(cell(col)) ? 0.0 : CellNumber(cell(col)); };
            for (int k = 0; k < 4; ++k)
                pt[k] += value(3 + k);
            // A row without a value in column 9 still adds its volumes, but its pressure and
            // temperature stay out of the sums together with its count, so the means are not
            // pulled down.
            if (!IsNoValue(cell(9))) {
                pt[9] += 1;
                pt[4] += value(7);
                pt[5] += value(8);
            }
            QString dayEnergyText = kNoEnergy;
            if (EnergyColumnShown() && !cell(14).isEmpty()) {
                dayEnergyText = ConvertEnergyText(cell(14));
                // The sum is built from the scaled number and not from the printed text, so it
                // does not depend on how the text was formatted.
                t.SumEnergy += ScaleEnergy(CellNumber(cell(14)));
            }
            takeDayFlags(cell(12));
            St().RepMeterBeg = cell(11);
            t.RepMeterEnd = meterEndText(cell(15), false);
            const QString lead = DayRowLead(cell(1));
            const QString flags = FlagPairText(t.DayFlags);
            if (edition == 3 || edition == 5) {
                // The alarm volume is in column 5 for edition 3 and in column 4 for edition 5.
                // Those columns went into slots 2 and 1 of PeriodTotals, which the totals rows
                // below read back.
                const int second = edition == 3 ? 5 : 4;
                const double sum = value(3) + value(second);
                running += sum;
                WriteTableRow(ShortDayRow(lead, cell(3), cell(second), VolumeText(sum), VolumeText(running),
                                          edition == 3 ? flags : QStringLiteral("|")));
            } else if (edition == 6) {
                // Edition 6 prints column 5 alone, adds nothing to the running volume and gets no
                // totals row.
                WriteTableRow(lead + TableCellClosed(cell(5), 18));
            } else {
                running += value(4) + value(6);
                WriteTableRow(DayTableRow(lead, {cell(3), cell(4), cell(5), cell(6)}, VolumeText(value(4) + value(6)),
                                          EnergyColumnShown() ? dayEnergyText : VolumeText(running), cell(7), cell(8),
                                          flags));
            }
        }
        return true;
    });
    handVolumes(periodVolumes());
    const QString lead = TotalsRowLead(false);
    switch (edition) {
    case 3:
        WriteTableRow(ShortDayRow(lead, VolumeText(pt[0]), VolumeText(pt[2]), VolumeText(running), DittoMark,
                                  FlagPairText(t.PeriodFlags)));
        break;
    case 5:
        // handVolumes has just filled this from slot 2, but in edition 5 the alarm volume is in
        // slot 1, so the correction has to come after that call.
        t.SumVWorkAlarm = pt[1];
        WriteTableRow(ShortDayRow(lead, VolumeText(pt[0]), VolumeText(pt[1]), VolumeText(running), DittoMark,
                                  QStringLiteral("|")));
        break;
    case 6:
        break;
    default:
        WriteTableRow(sumsRow(false, running));
        break;
    }
}
