/*
 * Backs the table writers of a corrector report with shared sums, the report period, the walk over
 * gas days and searches in the archive grids. The period bounds live in St(): the period routines
 * set them, and the row tests and WalkGasDays read them from there. ContractHourFromDay or
 * ContractHourFromGrid has to run before WalkGasDays, because they save the window's contract hour
 * in RepTables() and set PeriodBeg. The walk overwrites that window field when a recorded hour
 * differs from the one in force, so RestoreContractHour belongs after it.
 */
#include "reports/ReportSelect.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/ParamTable.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <map>

namespace {

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");
const QString kHourFormat = QStringLiteral("HH:mm");
const QString kContractHourField = QStringLiteral("MaskEdit3");
constexpr int kDayParamColumn = 13;

const ArchiveGrid& grid(ArchiveKind kind) { return CorrectGrids().grid(kind); }

// The date and time of a grid row; nothing when they do not parse.
std::optional<QDateTime> rowTime(const ArchiveGrid& g, int row)
{
    // ParseDateTimePair leaves its result in the shared St().ParsedDT1, so the value is copied out
    // before another parse replaces it.
    if (!ParseDateTimePair(g.cell(row, 1), g.cell(row, 2)))
        return std::nullopt;
    return St().ParsedDT1;
}

QTime hourOf(const QString& text) { return QTime::fromString(NormalizeTimeText(text), kHourFormat); }

// The contract hour of the first daily-grid row of the date that carries a
// day-parameter field.
std::optional<QTime> gridDayHour(const QDate& date)
{
    const ArchiveGrid& g = grid(ArchiveKind::Daily);
    const QString text = date.toString(kDayFormat);
    // Row 0 is left out, as in the other grid scans. A row of the date without a 32-character
    // field is passed over, but the first row that has one decides, even when its hour does not
    // decode.
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(r, kDayParamColumn).size() == 32 && SameDateText(g.cell(r, 1), text))
            return DayParamContractHour(g.cell(r, kDayParamColumn));
    return std::nullopt;
}

// The contract hours of the daily records of the dates [first, last], read
// with one query while a database walk runs.
struct WalkHours {
    QDate first, last;
    std::map<QDate, std::optional<QTime>> hours;
};
// Filled only while WalkGasDays runs on the database; empty otherwise, and dayRecordHour then
// queries each date.
std::optional<WalkHours> g_walkHours;

// The contract hour the daily record of the date carries.
std::optional<QTime> dayRecordHour(const QDate& date)
{
    // Inside the loaded range the answer is final: a date missing from the map had no daily
    // record, so no query is made for it.
    if (g_walkHours && date >= g_walkHours->first && date <= g_walkHours->last) {
        const auto it = g_walkHours->hours.find(date);
        return it == g_walkHours->hours.end() ? std::nullopt : it->second;
    }
    if (!SelectDayRecord(RepChoices().corIdent, date.toString(kDayFormat)))
        return std::nullopt;
    return DayParamContractHour(ReadTableField(Kind::Day, 19));
}

// Reads the contract hours of the dates a walk may ask for.
void readWalkHours(const QDate& first, const QDate& last)
{
    // The range is stored even when the selection finds nothing; the walk then gets "no hour" for
    // these dates without asking the database again.
    WalkHours w{first, last, {}};
    if (SelectDayRecords(RepChoices().corIdent, first.toString(kDayFormat), last.toString(kDayFormat)))
        WalkSelection(Kind::Day, [&] {
            const QDate d = QDate::fromString(ParseDateText(ReadTableField(Kind::Day, 7)), kDayFormat);
            // try_emplace keeps the first record of a date, matching the first-row rule of the
            // grid source.
            w.hours.try_emplace(d, DayParamContractHour(ReadTableField(Kind::Day, 19)));
            return true;
        });
    g_walkHours = std::move(w);
}

void startWalk()
{
    ReportTables& t = RepTables();
    // The text is saved before a recorded hour can overwrite the window field; RestoreContractHour
    // writes this copy back.
    t.SavedContractHour = ContractHourText().left(5);
    t.ContractHourTime = t.PrevContractHourTime = hourOf(t.SavedContractHour);
}

void takeFirstHour(const std::optional<QTime>& hour, const QDateTime& date)
{
    ReportTables& t = RepTables();
    if (hour) {
        t.ContractHourTime = t.PrevContractHourTime = *hour;
        SetContractHourText(hour->toString(kHourFormat));
    }
    // Read back from the window, so it covers both cases: the recorded hour just written, or the
    // window's own hour when none was recorded. For the 5th with 10:00 recorded, PeriodBeg becomes
    // the 5th at 10:00.
    St().PeriodBeg = NaiveDateTime(date.date(), hourOf(ContractHourText()));
}

void shiftBy(const std::optional<QTime>& hour, QDateTime t)
{
    ReportTables& r = RepTables();
    if (hour) {
        r.ContractHourTime = *hour;
        // Only a change moves the start. With 10:00 in force and 09:00 recorded, secsTo gives
        // -3600, so the 6th 10:00 becomes the 6th 09:00. PrevContractHourTime may be updated only
        // after that difference is taken, or the shift would be zero.
        if (*hour != r.PrevContractHourTime) {
            SetContractHourText(hour->toString(kHourFormat));
            t = t.addSecs(r.PrevContractHourTime.secsTo(*hour));
            r.PrevContractHourTime = *hour;
        }
    }
    r.DayWindowStart = t;
}

bool anyRow(const ArchiveGrid& g, const std::function<bool(int row)>& test)
{
    for (int r = 1; r < g.rowCount(); ++r)
        if (test(r))
            return true;
    return false;
}

// Some hourly-grid row lies in [PeriodBeg, PeriodEnd].
bool hourlyGridInPeriod()
{
    const ArchiveGrid& g = grid(ArchiveKind::Hourly);
    return anyRow(g, [&](int r) { return GridRowInPeriod(g.cell(r, 1), g.cell(r, 2)); });
}

void dateFormatError(const QString& text) { ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + text); }

} // namespace

ReportTables& RepTables()
{
    static ReportTables tables;
    return tables;
}

void ClearReportSums()
{
    // Replaces the whole structure, SavedContractHour included. It must not run between the start
    // of a walk and RestoreContractHour, which would then write an empty text into the corrector
    // window.
    RepTables() = ReportTables{};
    St().MeterReadingSum = 0;
}

void ClearDaySums() { RepTables().DaySums.fill(0); }

void ClearPeriodTotals() { RepTables().PeriodTotals.fill(0); }

// ---- flag pair ---------------------------------------------------------------

std::uint8_t FlagBitsFromStatus(const QString& status, std::uint8_t flags)
{
    // Bits are only added, never cleared, so passing the previous result back in collects the
    // flags of several records. A status shorter than the tested position leaves its bit as it
    // was.
    if (status.size() >= 3 && status.at(2) == u'И')
        flags |= 1;
    if (status.size() >= 4 && status.at(3) == u'В')
        flags |= 2;
    return flags;
}

QString FlagPairText(std::uint8_t flags)
{
    switch (flags) {
    case 1: return QStringLiteral("|*|-|");
    case 2: return QStringLiteral("|-|*|");
    case 3: return QStringLiteral("|*|*|");
    default: return QStringLiteral("|-|-|");
    }
}

void WriteTableRow(const QString& row)
{
    WriteReportLine(row);
    WriteReportLine(TableRuleLine(int(row.size())));
}

// ---- cells -------------------------------------------------------------------

bool IsNoValue(const QString& cell) { return StripSpaces(cell) == NoValueCell; }

double CellNumber(const QString& text) { return StrToDoubleChecked(text); }

QString VolumeText(double value) { return FormatReal(value, 9, St().QDel); }

QString PressureAverageText(double value)
{
    return PressureInMPa() ? FormatReal(value, 1, 4) : FormatReal(value, 2, 3);
}

QString TemperatureAverageText(double value) { return FormatReal(value, 2, 2); }

// ---- period ------------------------------------------------------------------

bool TakeReportPeriod()
{
    ProgramState& s = St();
    switch (RepChoices().period) {
    case RepPeriod::Day:
        if (!GasDayBounds(s.RepBegDate))
            return false;
        break;
    case RepPeriod::Month:
        if (!ReportPeriod(s.RepBegDate))
            return false;
        break;
    case RepPeriod::Period:
        // Returns at once, so the RepEndDate these bounds were built from is not replaced by the
        // assignment after the switch.
        return GasPeriodBounds(s.RepBegDate, s.RepEndDate);
    default:
        return false;
    }
    // The day and month kinds have only a begin date; the end date follows from the PeriodEnd just
    // computed, cut to its ten date characters.
    s.RepEndDate = DateTimeToText(s.PeriodEnd).left(10);
    return true;
}

void SetPeriodTexts()
{
    RepTables().RepPeriodBegText = DateTimeToText(St().PeriodBeg);
    RepTables().RepPeriodEndText = DateTimeToText(St().PeriodEnd);
}

// ---- contract hour and gas days ------------------------------------------------

std::optional<QTime> DayParamContractHour(const QString& field)
{
    if (field.size() != 32)
        return std::nullopt;
    bool ok = false;
    // Offset 24 counts from zero. "0A" gives 10:00, while "18" is 24 and is refused below.
    const int hour = field.mid(24, 2).toInt(&ok, 16);
    if (!ok || hour < 0 || hour > 23)
        return std::nullopt;   // the hour in force stays
    return QTime(hour, 0);
}

QString ContractHourText() { return CorrWin().text(kContractHourField); }

void SetContractHourText(const QString& text) { CorrWin().setText(kContractHourField, text); }

void ContractHourFromDay(const QDateTime& date)
{
    // startWalk comes first because takeFirstHour may overwrite the window field it saves.
    startWalk();
    takeFirstHour(dayRecordHour(date.date().addDays(-1)), date);
}

// As t is the start of the next day, the day before it is the one being walked, and its record
// decides when the next one starts.
void ShiftByContractHour(const QDateTime& t) { shiftBy(dayRecordHour(t.date().addDays(-1)), t); }

void ContractHourFromGrid(const QDateTime& date)
{
    startWalk();
    takeFirstHour(gridDayHour(date.date().addDays(-1)), date);
}

void ShiftByContractHourFromGrid(const QDateTime& t) { shiftBy(gridDayHour(t.date().addDays(-1)), t); }

// Measured back from the next start, not forward from the day's own, so a changed contract hour
// moves the end of the window. For a day from the 5th 10:00 with the next start on the 6th 09:00,
// DayEnd is added to the 5th 09:00.
QDateTime DayWindowEnd() { return RepTables().DayWindowStart.addDays(-1) + St().DayEnd; }

void RestoreContractHour() { SetContractHourText(RepTables().SavedContractHour); }

QDate LastGasDay(const QTime& contractHour)
{
    const QDateTime end = St().PeriodEnd;
    // With PeriodEnd on the 31st 09:59 and a contract hour of 10:00, the gas day of the 31st would
    // start after the end, so the 30th is the last one.
    return NaiveDateTime(end.date(), contractHour) > end ? end.date().addDays(-1) : end.date();
}

void WalkGasDays(DaySource source, const std::function<bool(const QDateTime&, const QDateTime&)>& day)
{
    // A contract hour moved earlier would let one more day start before
    // PeriodEnd; the walk ends with the period's last gas day.
    const QDate lastDay = LastGasDay(hourOf(RepTables().SavedContractHour));
    QDateTime s = St().PeriodBeg;
    // The walk looks up the date of s itself, since s plus one day is stepped back by a day again;
    // the loaded range covers those dates with one spare day at each end.
    if (source == DaySource::Database && s.isValid() && lastDay.isValid())
        readWalkHours(s.date().addDays(-1), lastDay.addDays(1));
    // The destructor drops the loaded hours on every way out, including a stop by the callback.
    // Left behind, they would answer later lookups, even for another corrector.
    struct Forget {
        ~Forget() { g_walkHours.reset(); }
    } forget;
    while (s.isValid() && s <= St().PeriodEnd && s.date() <= lastDay) {
        if (source == DaySource::Database)
            ShiftByContractHour(s.addDays(1));
        else
            ShiftByContractHourFromGrid(s.addDays(1));
        // Kept in a local, so a callback that changes DayWindowStart cannot alter the step to the
        // next day. The shift above has to come first, as DayWindowEnd is computed from its
        // result.
        const QDateTime next = RepTables().DayWindowStart;
        if (!day(s, DayWindowEnd()))
            return;
        s = next;
    }
}

// ---- grid checks -------------------------------------------------------------

bool GridRowInPeriod(const QString& date, const QString& time)
{
    if (!ParseDateTimePair(date, time))
        return false;
    const QDateTime t = St().ParsedDT1;
    return t >= St().PeriodBeg && t <= St().PeriodEnd;
}

bool DayGridHasDate(const QString& date)
{
    const ArchiveGrid& g = grid(ArchiveKind::Daily);
    return anyRow(g, [&](int r) { return SameDateText(g.cell(r, 1), date); });
}

bool MonthGridHasMonth(const QString& date)
{
    const ArchiveGrid& g = grid(ArchiveKind::Monthly);
    return anyRow(g, [&](int r) { return SameMonthText(g.cell(r, 1), date); });
}

bool CheckGridPeriod(const QString& first, const QString& last)
{
    for (const QString& text : {first, last})
        if (ParseDateText(text).isEmpty()) {
            dateFormatError(text);
            return false;
        }
    // Compared as dates, because day-first texts do not sort in calendar order.
    const QDate a = QDate::fromString(ParseDateText(first), kDayFormat);
    const QDate b = QDate::fromString(ParseDateText(last), kDayFormat);
    if (a > b) {
        ErrorBox(Tx(ReportTexts, ReportRow::BeginAfterEnd));
        return false;
    }
    const ArchiveGrid& g = grid(ArchiveKind::Daily);
    // Valid dates are not enough: the result is true only when some daily row lies between them,
    // both ends included. Without such a row it is false with no message.
    return anyRow(g, [&](int r) {
        const QDate d = QDate::fromString(ParseDateText(g.cell(r, 1)), kDayFormat);
        return d.isValid() && d >= a && d <= b;
    });
}

bool GridDataPresent()
{
    const ProgramState& s = St();
    const bool hourly = s.TotalsFromHourly;
    switch (RepChoices().period) {
    case RepPeriod::Day:
        if (!hourly)
            return DayGridHasDate(s.RepBegDate);
        // The bounds must be set before the hourly rows are tested against them, so the order of
        // the two operands matters. This check therefore also changes the period in St().
        return GasDayBounds(s.RepBegDate) && hourlyGridInPeriod();
    case RepPeriod::Month:
        if (!hourly)
            return MonthGridHasMonth(s.RepBegDate);
        return ReportPeriod(s.RepBegDate) && hourlyGridInPeriod();
    case RepPeriod::Period:
        if (!hourly)
            return CheckGridPeriod(s.RepBegDate, s.RepEndDate);
        return GasPeriodBounds(s.RepBegDate, s.RepEndDate) && hourlyGridInPeriod();
    default:
        return false;
    }
}

// ---- grid look-ups of the alarm section --------------------------------------

int DayGridRowOfDate(const QString& date)
{
    if (ParseDateText(date).isEmpty())
        return 0;
    const ArchiveGrid& g = grid(ArchiveKind::Daily);
    // The last matching row wins, and 0 means none, which cannot be mistaken for a data row
    // because the scan starts at 1.
    int found = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        if (rowTime(g, r) && SameDateText(g.cell(r, 1), date))
            found = r;
    return found;
}

int MonthGridRowOfMonth(const QString& date)
{
    const ArchiveGrid& g = grid(ArchiveKind::Monthly);
    int found = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        if (SameMonthText(g.cell(r, 1), date))
            found = r;
    return found;
}

bool AlarmGridRowsInRange(const QDateTime& from, const QDateTime& to, AlarmGridRange& range)
{
    const ArchiveGrid& g = grid(ArchiveKind::Alarm);
    range = AlarmGridRange{};
    QDateTime earliest, latest;
    for (int r = 1; r < g.rowCount(); ++r) {
        const auto t = rowTime(g, r);
        if (!t || *t < from || *t > to)
            continue;
        // The strict comparisons keep the upper row when several records share the earliest or the
        // latest time.
        if (!range.earliest || *t < earliest) {
            earliest = *t;
            range.earliest = r;
        }
        if (!range.latest || *t > latest) {
            latest = *t;
            range.latest = r;
        }
    }
    // Nothing found leaves the range all zero. Otherwise the count runs from earliest to latest
    // and may wrap: with 100 records, earliest in row 98 and latest in row 3, it is 100 + 3 - 98 +
    // 1 = 6.
    if (!range.earliest)
        return true;
    // The alarm archive is a ring: the latest record may sit above the earliest.
    range.count = range.latest >= range.earliest ? range.latest - range.earliest + 1
                                                 : g.recordCount() + range.latest - range.earliest + 1;
    return false;
}

bool DayGridDateRange(QDate& first, QDate& last)
{
    const ArchiveGrid& g = grid(ArchiveKind::Daily);
    // Both start as null dates, so the first valid row sets both, and they stay null when the
    // function answers false.
    first = last = QDate();
    for (int r = 1; r < g.rowCount(); ++r) {
        const QDate d = QDate::fromString(ParseDateText(g.cell(r, 1)), kDayFormat);
        if (!d.isValid())
            continue;
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    return first.isValid();
}

QString AlarmCellPad(const QString& text, int width) { return PadRight(u' ', text, width); }
