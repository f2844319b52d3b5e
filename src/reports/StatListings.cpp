/*
 * Prints a corrector's stored records over the chosen period as ruled text tables, and alarm
 * statistics for one corrector or for a group. The three archive printers hand listing() a record
 * kind, a heading, a range query and a function that turns the current record into cells.
 * listing() sets the period, writes the heading, runs the query and walks its selection, calling
 * the cell function at each record. The alarm functions take their corrector from the shared
 * report choices, so the group loop changes that choice for each member.
 */
#include "reports/StatListings.h"

#include "common/Wait.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmSection.h"
#include "reports/AlarmWord.h"
#include "reports/DbReportSeams.h"
#include "reports/ListReport.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportIntro.h"
#include "reports/ReportRun.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

#include <functional>

namespace {

QString rep(const Duo& d) { return RepDuo(d); }

constexpr Duo kMeasHead = {"|Дата               |P       |T       |Ккорр   |Ксжим   |Qраб    |Qстд    |Батарея |стан     |",
                           "|Дата               |P       |T       |Ккорр   |Ксжим   |Qраб    |Qстд    |Батарея |Состояние|"};
constexpr Duo kOperHead = {"| н.п.|Дата      |Время|P         |T(град.С) |Ккорр     |Qвитрата  |Vлічильник  |",
                           "| н.п.|Дата      |Время|P         |T(град.С) |Ккорр     |Qрасход   |Vсчетчик    |"};
constexpr Duo kSpecHead = {"| н.п.|Дата      |Время|поточний код  |попередній код|",
                           "| н.п.|Дата      |Время|текущий код   |предыдущий код|"};

// The period of the listings: the begin and end pickers with their times.
void takePeriod()
{
    const ReportChoices& c = RepChoices();
    ProgramState& s = St();
    s.PeriodBeg = QDateTime(c.begDate, c.begTime);
    s.PeriodEnd = QDateTime(c.endDate, c.endTime);
    SetPeriodTexts();
}

bool dateUsed(const QString& text) { return StatDateUsed(text); }

QString hhmm(const QString& text)
{
    // A text that NormalizeTimeText answers with nothing is shown as stored; otherwise five
    // characters are kept to fit the 5-wide time column.
    const QString t = NormalizeTimeText(text);
    return t.isEmpty() ? text : t.left(5);
}

QString pressure(int kind, int valueField, int unitField)
{
    // The value is converted by the unit stored in the same record, so records with different
    // units can stand in one table. A blank value counts as 0.
    const QString value = ReadTableField(kind, valueField);
    const double v = value.trimmed().isEmpty() ? 0.0 : CellNumber(value);
    return FormatReal(ConvertToShownPressure(ReadTableField(kind, unitField), float(v)), 0, 3);
}

// One listing: heading, then every record `cells` answers for (an empty
// list leaves the record out).
bool listing(int kind, const Duo& head, bool units, bool toCsv, int pumpEvery,
             const std::function<bool(const QDateTime&, const QDateTime&)>& select,
             const std::function<QList<std::pair<QString, int>>()>& cells)
{
    const auto write = [toCsv](const QString& line) { toCsv ? WriteReportLine(line) : WriteReportOnly(line); };
    takePeriod();
    if (units)
        WriteReportLine(UnitsLine());
    const QString heading = rep(head);
    const QString rule(int(heading.size()), u'-');
    write(rule);
    write(heading);
    write(rule);
    // The heading is already written at this point, so a false result leaves it in the report with
    // no rows under it.
    if (!select(St().PeriodBeg, St().PeriodEnd))
        return false;
    int n = 0;
    WalkSelection(kind, [&] {
        // Returning false ends the walk on a stop, yet listing() still returns true. A record that
        // is merely left out must return true, or the records after it would be lost.
        if (St().RepStop)
            return false;
        // Counted before the cells are read, so records left out count too: with pumpEvery at 101
        // the pauses fall at records 101, 202 and so on.
        if (++n % pumpEvery == 0)
            DelayMs(1);
        const auto row = cells();
        if (row.isEmpty())
            return true;
        QString line;
        for (const auto& [text, width] : row)
            line += ListCell(text, width);
        write(line + u'|');
        write(rule);
        return true;
    });
    return true;
}

QString field(int kind, int n) { return ReadTableField(kind, n); }

} // namespace

bool PrintMeasArchive()
{
    const QString id = RepChoices().corIdent;
    return listing(
        Kind::Meas, kMeasHead, true, true, 101,
        [&](const QDateTime& a, const QDateTime& b) { return OpenMeasRange(id, a, b); },
        [] {
            const int k = Kind::Meas;
            // Field 14 holds the unit for the pressure in field 6. Fields 7 to 12 fill the six
            // 8-wide columns from T to the battery, and 13 the last one.
            QList<std::pair<QString, int>> row{{field(k, 5), 18}, {pressure(k, 6, 14), 8}};
            for (int n = 7; n <= 12; ++n)
                row.append({field(k, n), 8});
            row.append({field(k, 13), 9});
            return row;
        });
}

bool PrintOperArchive()
{
    const QString id = RepChoices().corIdent;
    return listing(
        Kind::Oper, kOperHead, true, true, 101,
        [&](const QDateTime& a, const QDateTime& b) { return OpenOperRange(id, a, b); },
        []() -> QList<std::pair<QString, int>> {
            const int k = Kind::Oper;
            // The empty list makes listing() leave out a record whose date field is not in use.
            if (!dateUsed(field(k, 7)))
                return {};
            return {{field(k, 6), 5},  {field(k, 7), 10},  {hhmm(field(k, 8)), 5}, {pressure(k, 9, 15), 10},
                    {field(k, 10), 10}, {field(k, 11), 10}, {field(k, 12), 10},     {field(k, 13), 12}};
        });
}

bool PrintSpecArchive()
{
    const QString id = RepChoices().corIdent;
    // This table shows codes rather than measured quantities, so it asks for no units line.
    return listing(
        Kind::Special, kSpecHead, false, false, 21,
        [&](const QDateTime& a, const QDateTime& b) { return OpenSpecRange(id, a, b); },
        []() -> QList<std::pair<QString, int>> {
            const int k = Kind::Special;
            if (!dateUsed(field(k, 7)))
                return {};
            return {{field(k, 6), 5}, {field(k, 7), 10}, {hhmm(field(k, 8)), 5}, {field(k, 9), 14}, {field(k, 10), 14}};
        });
}

bool PrintAlarmStatCorrector()
{
    // The corrector comes from RepChoices().corIdent, not from a parameter. A corrector without
    // alarms still counts as printed: its table then gets the no-data text and the result stays
    // true.
    LoadCorrectorParamFile(RepChoices().corIdent);
    PrintCorrectorHeading();
    PrintAlarmTableHead();
    if (!PrintAlarmsFromBD())
        PrintNoData();
    return true;
}

bool PrintAlarmStatGroup()
{
    ReportChoices& c = RepChoices();
    // Kept because the loop overwrites the shared choice for each member. It is put back after the
    // loop, also after a stop; otherwise later code would find the last printed member selected.
    const QString shown = c.corIdent;
    const QStringList rows = GroupListRows();
    for (int r = 0; r < rows.size() && !St().RepStop; ++r) {
        if ((r + 1) % 5 == 0)
            DelayMs(1);
        // Stepped before the row is checked, so skipped rows move the gauge as well.
        StepRunGauge();
        const QString& id = rows[r];
        // The order matters: an empty row never reaches the database, and the Zept field is read
        // only after IsCorrectorInDb has found this id.
        if (id.isEmpty() || !IsCorrectorInDb(id) || ReadTableField(Kind::Zept, 1).isEmpty())
            continue;
        c.corIdent = id;
        PrintAlarmStatCorrector();
    }
    c.corIdent = shown;
    return true;
}
