/*
 * Prints alarm reports as fixed-width text tables, a summary by alarm code and a table of sensor
 * alarms, and turns sensor alarm codes into text. The head functions store the table width that
 * later rules use, so a head has to come before the rows. walkDays goes through the chosen period
 * gas day by gas day and hands each alarm row it finds to the caller's printer; for a Day period
 * hourly rows can follow. The summary printers add to one shared array of totals, which
 * PrintAlarmSummary does not clear, so ClearAlarmTotals belongs before a fresh report.
 * SensorAlarmText depends on TmSensors() being filled first.
 */
#include "reports/NewerAlarms.h"

#include "common/DateUtil.h"
#include "common/DurationSec.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <QTime>

namespace {

// Indexed by code - 1, so the order is part of the data: code 1 is "Perr", code 21 is "Magnet".
constexpr const char* kCodeNames[21] = {"Perr",   "Pmin",     "Pmax",      "Qmin",       "Terr",  "Tmin",  "Tmax",
                                        "Qmax",   "Кстис.",   "U<2,85",    "Бат < 10%",  "Qerr",  "dPerr", "dPmin",
                                        "dPmax",  "Const",    "ErrCorr",   "OpenCorr",   "50%<Кт.с.", "Qerr Кт.с.", "Magnet"};

constexpr Tri kSummaryTitle = {"         Діагностичні повідомлення про аварійні ситуації",
                               "         Диагностические сообщения о аварийных ситуациях",
                               "         Diagnostic alarm messages"};
constexpr Tri kSummaryHead1 = {
    "| Дата     | Ситуаціі | Початок  |Закінчення|Тривалість  |Кіл-ть|V газу      |V газу      |Пікове     |",
    "| Дата     | Ситуации | Начало   | Окончание|Продолжит.  |Кол-во|V газа      |V газа      |Пиковое    |",
    "| Date     |Situations| Start    | Ending   |Length      |Quant.|V gas       |V gas       |Peak       |"};
constexpr Tri kSummaryHead2 = {
    "|          |          |          |          |            |повтор|при авр.    |ст.у.       |значення   |",
    "|          |          |          |          |            |повтор|при авр.    |ст.у.       |значение   |",
    "|          |          |          |          |            |repeat|in alarm    |st.c.       |value      |"};
// This head has one volume column instead of two. It fits the rows of edition 3, where summaryRow
// and PrintAlarmSummaryTotals leave out column 12.
constexpr Tri kHeadNew1 = {
    "| Дата     | Ситуації | Початок  |Закінчення|Тривалість  |Кіл-ть|V газу      |Пікове     |",
    "| Дата     | Ситуации | Начало   | Окончание|Продолжит.  |Кол-во|V газа      |Пиковое    |",
    "| Дата     |Situations| Start    | Ending   |Lasting     |Quant.|V gas       |Peak       |"};
constexpr Tri kHeadNew2 = {"|          |          |          |          |            |повтор|при авр.    |значення   |",
                           "|          |          |          |          |            |повтор|при авр.    |значение   |",
                           "|          |          |          |          |            |repeat|alarm.      |value      |"};
// The sensor-alarm tables have no English form.
constexpr Tri kTableTitle = {"         Діагностичні повідомлення про позаштатні ситуаціі",
                             "         Диагностические сообщения о внештатных ситуациях", ""};
constexpr Tri kShortHead1 = {
    "| Дата     | Ситуаціі      | Початок  |Закінчення|Тривалість  |Кіл-ть|V         |Min       |Max       |",
    "| Дата     | Ситуации      | Начало   | Окончание|Продолжит.  |Кол-во|V         |Min       |Max       |", ""};
constexpr Tri kShortHead2 = {
    "|          |               |          |          |            |повтор|при внш.  |значення  |значення  |",
    "|          |               |          |          |            |повтор|при внш.  |значение  |значение  |", ""};
// Without the volume column, to fit PrintAlarmGridRow in edition 6, which skips column 11 there.
constexpr Tri kTableNew1 = {
    "| Дата     | Ситуаціі      | Початок  |Закінчення|Тривалість  |Кіл-ть|Min       |Max       |",
    "| Дата     | Ситуации      | Начало   | Окончание|Продолжит.  |Кол-во|Min       |Max       |", ""};
constexpr Tri kTableNew2 = {"|          |               |          |          |            |повтор|значення  |значення  |",
                            "|          |               |          |          |            |повтор|значение  |значение  |", ""};

constexpr Tri kForDay = {"за добу", "за день", "for day"};
constexpr Tri kForMonth = {"за місяць", "за месяц", "for month"};
constexpr Tri kForPeriod = {"за період", "за период", "for period"};
constexpr Tri kNoEntries = {"|                                      Записів не було                                                |",
                            "|                                      Записей не было                                                |",
                            "|                                      There were no entries                                          |"};

// The grid column with the numeric code. It lies beyond the columns 0..13 that the row printers go
// through, so it is read but not printed itself.
constexpr int kColumnCode = 16;

// The width of the table in force; every rule is that many dashes.
int g_width = 0;

const ArchiveGrid& grid(ArchiveKind kind) { return CorrectGrids().grid(kind); }

bool edition(int e) { return St().Edition == e; }

void rule() { WriteReportLine(DashLine(g_width)); }

// Takes the width from the first head line in the report language, and does so before the first
// rule, which would otherwise get the width of the previous table.
void heading(const Tri& title, const Tri& line1, const Tri& line2)
{
    WriteReportLine(QString());
    WriteRep(title);
    WriteReportLine(QString());
    g_width = int(Rep(line1).size());
    rule();
    WriteRep(line1);
    WriteRep(line2);
    rule();
}

// Widths for the columns from 9 on; they must match the head lines and the widths in
// PrintAlarmSummaryTotals, or the bars no longer line up.
int summaryWidth(int col)
{
    switch (col) {
    case 1: return 10;
    case 9: return 12;
    case 10: return 6;
    case 11: return 12;
    case 12: return 12;
    case 13: return 11;
    default: return 0;
    }
}

// Builds both printed lines side by side: each printed column adds one cell to a and one of the
// same width to b, blank where there is nothing to say, so the two lines stay aligned.
void summaryRow(ArchiveKind kind, int code, int row)
{
    const ArchiveGrid& g = grid(kind);
    QString a, b;
    for (int col = 0; col <= 13; ++col) {
        const QString cell = g.cell(row, col);
        if (col == 1) {
            a += TableCell(cell, 10);
            b += TableCell(kind == ArchiveKind::Alarm ? Ui(kForDay) : g.cell(row, 2), 10);
        } else if (col == 3) {
            // The name comes from the code passed in, not from the grid's own text in column 3.
            a += TableCell(DiagCodeName(code), 10);
            b += TableCell(QString(), 10);
        } else if (col == 5 || col == 7) {
            // The cell holds "date time": characters 0..9 go to the first line, character 10 is
            // the separator and is dropped, and the time goes below, indented by two blanks.
            a += TableCell(cell.left(10), 10);
            b += TableCell(QStringLiteral("  ") + cell.mid(11, 10), 10);
        } else if (col >= 9 && !(col == 12 && edition(3))) {
            a += TableCell(cell, summaryWidth(col));
            b += TableCell(QString(), summaryWidth(col));
        }
    }
    WriteReportLine(a + u'|');
    WriteReportLine(b + u'|');
}

// Adds the row to its code's totals; codes outside 1..21 have no place there.
void countRow(ArchiveKind kind, int row)
{
    const std::int64_t code = AlarmGridCellInt(kind, kColumnCode, row);
    if (code < 1 || code > 21)
        return;
    // Seconds and volumes are summed as whole numbers, the volumes in thousandths, so long periods
    // gather no rounding error.
    AlarmCodeTotal& t = AlarmTotals()[std::size_t(code - 1)];
    t.seen = true;
    t.repeats += std::int32_t(AlarmGridCellInt(kind, 10, row));
    t.seconds += AlarmGridCellInt(kind, 8, row);
    t.work += AlarmGridCellScaled(kind, 11, row);
    t.standard += AlarmGridCellScaled(kind, 12, row);
}

// The rows of a grid whose date-time lies in [from, to).
void rowsIn(ArchiveKind kind, const QDateTime& from, const QDateTime& to, const std::function<void(int row)>& take)
{
    const ArchiveGrid& g = grid(kind);
    // Row 0 is never looked at. A row whose date and time can't be parsed is passed over silently.
    for (int r = 1; r < g.rowCount(); ++r) {
        if (!ParseDateTimePair(g.cell(r, 1), g.cell(r, 2)))
            continue;
        // ParseDateTimePair leaves its result in the shared program state, so it is copied here
        // before take() runs other code.
        const QDateTime t = St().ParsedDT1;
        // The upper bound is excluded, so a row exactly on the boundary between two days or hours
        // is taken once, by the later one.
        if (t >= from && t < to)
            take(r);
    }
}

// The gas day after the one that starts at d, at the window's contract hour.
QDateTime nextDay(const QDateTime& d)
{
    // The hour comes from the contract hour and not from d, so a d at another hour gives a first
    // stretch that isn't 24 hours: from 00:00 with contract hour 09:00 it lasts 33. Unreadable
    // text counts as midnight.
    const QTime hour = QTime::fromString(NormalizeTimeText(ContractHourText()), QStringLiteral("HH:mm"));
    return QDateTime(d.date().addDays(1), hour.isValid() ? hour : QTime(0, 0), Qt::UTC);
}

// Failed means that no period was taken, and then the callers print neither totals nor the "no
// entries" line. NoRows is a valid period without alarm rows.
enum class Walk { Failed, NoRows, Rows };

// Steps 1-3 of both day-by-day tables.
Walk walkDays(const std::function<void(int row)>& row, const std::function<void(const QDateTime&)>& dayReport)
{
    if (!TakeReportPeriod())
        return Walk::Failed;
    const ProgramState& s = St();
    bool found = false;
    QDateTime d = s.PeriodBeg;
    QDateTime next = nextDay(d);
    while (d.isValid() && d <= s.PeriodEnd) {
        // Only rows of the alarm grid set found; hourly rows printed by dayReport don't affect the
        // result.
        rowsIn(ArchiveKind::Alarm, d, next, [&](int r) {
            found = true;
            row(r);
        });
        // d moves on before dayReport is called, so dayReport receives the start of the following
        // day, and only while that still lies within the period.
        d = next;
        next = nextDay(d);
        if (RepChoices().period == RepPeriod::Day && d <= s.PeriodEnd)
            dayReport(d);
    }
    return found ? Walk::Rows : Walk::NoRows;
}

void noEntries()
{
    WriteRep(kNoEntries);
    rule();
}

// The hourly-alarm rows of the gas day from dayStart, hour by hour; none
// while the totals come from the hourly archive.
void hourRows(const QDateTime& dayStart, const std::function<void(int row)>& take)
{
    if (St().TotalsFromHourly)
        return;
    // Each step scans the whole hourly grid for one hour, so rows come out in order of the hours
    // even if the grid isn't sorted; within an hour they keep the grid's order.
    const QDateTime end = nextDay(dayStart);
    for (QDateTime h = dayStart; h < end; h = h.addSecs(3600))
        rowsIn(ArchiveKind::HourlyAlarm, h, h.addSecs(3600), take);
}

} // namespace

// One array for the whole program, held at index code - 1. Both the alarm and the hourly summary
// add to it.
std::array<AlarmCodeTotal, 21>& AlarmTotals()
{
    static std::array<AlarmCodeTotal, 21> totals;
    return totals;
}

void ClearAlarmTotals() { AlarmTotals() = {}; }

std::int64_t AlarmGridCellInt(ArchiveKind kind, int col, int row)
{
    return StrToInt64Def0(StripSpaces(grid(kind).cell(row, col)));
}

// Gives a volume as a whole number of thousandths: 12.345 becomes 12345. PrintAlarmSummaryTotals
// turns the sums back into decimal text.
std::int64_t AlarmGridCellScaled(ArchiveKind kind, int col, int row)
{
    return StrToInt64Def0(DecimalTextToThousandths(StripSpaces(grid(kind).cell(row, col))));
}

QString DiagCodeName(int code) { return code >= 1 && code <= 21 ? QString::fromUtf8(kCodeNames[code - 1]) : QString(); }

// These four don't look at the edition. The caller has to pick the head whose columns match what
// the row printers put out for the edition in force.
void PrintAlarmSummaryHead() { heading(kSummaryTitle, kSummaryHead1, kSummaryHead2); }
void PrintAlarmHeadNew() { heading(kSummaryTitle, kHeadNew1, kHeadNew2); }
void PrintAlarmTableHeadShort() { heading(kTableTitle, kShortHead1, kShortHead2); }
void PrintAlarmTableHeadNew() { heading(kTableTitle, kTableNew1, kTableNew2); }

void PrintAlarmSummaryRow(int code, int row) { summaryRow(ArchiveKind::Alarm, code, row); }
void PrintHourAlarmSummaryRow(int code, int row) { summaryRow(ArchiveKind::HourlyAlarm, code, row); }

// Prints one line and a rule for each code that was seen, in code order. A code seen with zero
// sums still gets its line.
void PrintAlarmSummaryTotals()
{
    const QString word = Rep(RepChoices().period == RepPeriod::Month ? kForMonth : kForPeriod);
    const auto& totals = AlarmTotals();
    for (int code = 1; code <= 21; ++code) {
        const AlarmCodeTotal& t = totals[std::size_t(code - 1)];
        if (!t.seen)
            continue;
        // A negative sum is raised to 0 first, because the cast to unsigned would turn it into an
        // enormous duration.
        QString line = TableCell(word, 10) + TableCell(DiagCodeName(code), 10) + TableCell(DittoMark, 10) +
                       TableCell(DittoMark, 10) + TableCell(FormatDurationSec(std::uint64_t(std::max<std::int64_t>(0, t.seconds))), 12) +
                       TableCell(QString::number(t.repeats), 6) + TableCell(MilliToDecimalText(t.work), 12);
        if (!edition(3))
            line += TableCell(MilliToDecimalText(t.standard), 12);
        WriteReportLine(line + TableCell(DittoMark, 11) + u'|');
        rule();
    }
}

void PrintAlarmSummary()
{
    const Walk walk = walkDays(
        [](int r) {
            // A row with a code outside 1..21 is still printed, with a blank name, but countRow
            // leaves it out of the totals.
            countRow(ArchiveKind::Alarm, r);
            PrintAlarmSummaryRow(int(AlarmGridCellInt(ArchiveKind::Alarm, kColumnCode, r)), r);
            rule();
        },
        PrintHourAlarmSummary);
    // Totals are for Month and Period only, while walkDays brings in hourly rows only for Day, so
    // one run never prints totals that mix the two grids.
    const RepPeriod p = RepChoices().period;
    if (walk == Walk::Rows && (p == RepPeriod::Month || p == RepPeriod::Period))
        PrintAlarmSummaryTotals();
    if (walk == Walk::NoRows)
        noEntries();
}

void PrintHourAlarmSummary(const QDateTime& dayStart)
{
    hourRows(dayStart, [](int r) {
        countRow(ArchiveKind::HourlyAlarm, r);
        PrintHourAlarmSummaryRow(int(AlarmGridCellInt(ArchiveKind::HourlyAlarm, kColumnCode, r)), r);
        rule();
    });
}

// Prints two lines for a row of the sensor table. Split columns continue on the second line, and
// the continue statements in the switch leave a column out of both lines.
void PrintAlarmGridRow(ArchiveKind kind, int row)
{
    const ArchiveGrid& g = grid(kind);
    QString a, b;
    for (int col = 0; col <= 13; ++col) {
        const QString cell = g.cell(row, col);
        int width = 0;
        bool split = false;
        switch (col) {
        case 1: width = 10; break;
        // The text gets two pieces of 15 characters, 0..14 above and 15..29 below; what goes
        // beyond 30 is cut off.
        case 3: width = 15, split = true; break;
        case 5:
        // Unlike summaryRow, the second piece starts at character 10, so the separator before the
        // time stays and serves as its indent.
        case 7: width = 10, split = true; break;
        case 9: width = 12; break;
        case 10: width = 6; break;
        case 11:
            if (edition(6))
                continue;
            width = 10;
            break;
        case 12:
        case 13: width = 10; break;
        default: continue;
        }
        a += TableCell(split ? cell.left(width) : cell, width);
        b += TableCell(split ? cell.mid(width, width) : QString(), width);
    }
    WriteReportLine(a + u'|');
    WriteReportLine(b + u'|');
}

void PrintAlarmTable()
{
    const Walk walk = walkDays(
        [](int r) {
            PrintAlarmGridRow(ArchiveKind::Alarm, r);
            rule();
        },
        PrintAlarmDay);
    if (walk == Walk::NoRows)
        noEntries();
}

void PrintAlarmDay(const QDateTime& dayStart)
{
    hourRows(dayStart, [](int r) {
        PrintAlarmGridRow(ArchiveKind::HourlyAlarm, r);
        rule();
    });
}

// ---- sensor alarms ----------------------------------------------------------------

namespace {

// Indexed by the kind itself, with an empty entry for kind 0, unlike kCodeNames.
constexpr const char* kKindNames[24] = {"", "Pабс1", "Pабс2", "Pабс3", "Pизб1", "Pизб2", "Pизб3", "Pдиф1",
                                        "Pдиф2", "Pдиф3", "T1", "T2", "T3", "Q1-расход", "Q2-расход", "*",
                                        "*", "*", "*", "*", "Tконтр.", "Uконтр.", "Uext", "Uba"};

QString quoted(const QString& text, const QString& name) { return text + QStringLiteral(" \"") + name + u'"'; }

// The even and the odd text of an analogue sensor kind.
std::pair<const char*, const char*> analogueTexts(int kind)
{
    // The run of blanks puts the last word at character 15, exactly where PrintAlarmGridRow splits
    // column 3, so the word starts the second line.
    if ((kind >= 1 && kind <= 12) || kind == 20 || kind == 21)
        return {"Знач.вышло за  порог", "Отказ аналог.  датчика"};
    if (kind == 13 || kind == 14)
        return {"Q > верхнего   порога", "Q < нижнего    порога"};
    if (kind == 22)
        return {"Uакк.под нагр.ниже порога", "Uакк.без нагр.ниже порога"};
    if (kind == 23)
        return {"Ток превысил порог знач.", "Отс.ток при вкл.крана"};
    // Other kinds have no text, and SensorAlarmText then shows only the quoted name.
    return {"", ""};
}

} // namespace

// Shared state that must be filled before SensorAlarmText is used; with all kinds at 0, every code
// ends in the "not determined" text.
TmSensorState& TmSensors()
{
    static TmSensorState state;
    return state;
}

QString SensorKindName(int kind)
{
    if (kind == 0)
        return DittoMark;
    return kind > 0 && kind < 24 ? QString::fromUtf8(kKindNames[kind]) : QString();
}

// Codes are numbered over fitted sensors, not over channels. With kind 1 on channel 1, none on
// channel 2 and kind 10 on channel 3, codes 1 and 2 belong to channel 1 and codes 3 and 4 to
// channel 3; code 4 is even and gives the threshold text with "T1".
QString SensorAlarmText(int code)
{
    const TmSensorState& t = TmSensors();
    int pair = 0;
    // Analogue channels take the codes in pairs from 1 on, in channel order.
    for (int ch = 1; ch <= 9; ++ch) {
        const int kind = t.TmSensorKinds[std::size_t(ch)];
        if (kind == 0)
            continue;
        if (code == 2 * pair + 1 || code == 2 * pair + 2) {
            const auto [even, odd] = analogueTexts(kind);
            return quoted(QString::fromUtf8(code % 2 == 0 ? even : odd), SensorKindName(kind));
        }
        // Counts only channels with a sensor; the continue above skips this for empty ones, which
        // keeps the code pairs contiguous.
        ++pair;
    }
    pair = 0;
    for (int ch = 1; ch <= 4; ++ch) {
        const int kind = t.TmSensorKinds2[std::size_t(ch)];
        if (kind == 0)
            continue;
        // Nine analogue channels can use codes 1..18 at most, so discrete ones start at 19: the
        // second fitted sensor has 21 and 22. Both codes of a pair give the same text. Calling an
        // empty discreteName would throw, hence the test.
        if (code == 19 + 2 * pair || code == 20 + 2 * pair)
            return quoted(QStringLiteral("Дискр.  датчик"), t.discreteName ? t.discreteName(kind) : QString());
        ++pair;
    }
    return QStringLiteral("тип датчика не определен");
}
