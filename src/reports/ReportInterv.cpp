/*
 * Writes the interventions table of a report from the change records of the database or from the
 * corrector window's grid. Both writers take the report period first, lay their rows out with the
 * same column widths and count them, so that a period without rows gets a "no entries" line. The
 * database writer walks one selection over the whole period, while the grid writer scans the grid
 * again for each gas day.
 */
#include "reports/ReportInterv.h"

#include "classic/ArchiveGrid.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <QTime>

namespace {

constexpr Tri kNoEntries = {"|                                      Записів не було                                        |",
                            "|                                      Записей не было                                        |",
                            "|                                      No entries                                             |"};
const QString kRule = TableRuleLine(95);

QString changeRow(const QString& date, const QString& time, const QString& who, const QString& name,
                  const QString& before, const QString& after)
{
    return TableCell(date, 9) + TableCell(time, 5) + TableCell(who, 10) + TableCell(name, 31) + TableCell(before, 16) +
           TableCellClosed(after, 16);
}

void noEntries()
{
    WriteRep(kNoEntries);
    WriteReportLine(kRule);
}

} // namespace

QString FormatChangeRecord()
{
    const auto field = [](int n) { return ReadTableField(Kind::Chang, n); };
    return changeRow(field(7), NormalizeTimeText(field(8)), field(9), field(10), field(11), field(12));
}

void PrintChangesFromBD()
{
    ProgramState& s = St();
    if (!TakeReportPeriod())
        return;
    // When this step returns false the table ends without any text, not even the "no entries"
    // line.
    if (RepChoices().period == RepPeriod::Period && !s.TotalsFromHourly && !NarrowPeriodToDayRecords())
        return;
    SetPeriodTexts();
    int rows = 0;
    const ReportTables& t = RepTables();
    if (SelectChangeRecords(RepChoices().corIdent, t.RepPeriodBegText, t.RepPeriodEndText))
        WalkDatedRecords(Kind::Chang, [&] {
            WriteTableRow(FormatChangeRecord());
            ++rows;
            return true;
        });
    if (rows == 0)
        noEntries();
}

void PrintChangesFromGrid()
{
    const ProgramState& s = St();
    if (!TakeReportPeriod())
        return;
    // A contract hour that cannot be read gives an invalid time; the day loop then does not run
    // and "no entries" is printed.
    const QTime hour = QTime::fromString(NormalizeTimeText(ContractHourText()), QStringLiteral("HH:mm"));
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Interventions);
    int rows = 0;
    for (QDate d = s.PeriodBeg.date(); d.isValid() && hour.isValid(); d = d.addDays(1)) {
        // A gas day excludes its end: with a contract hour of 09:00, an entry at 08:59 still
        // belongs to the day before.
        const QDateTime start = NaiveDateTime(d, hour), end = start.addDays(1);
        if (start > s.PeriodEnd)
            break;
        for (int r = 1; r < g.rowCount(); ++r) {
            // ParsedDT1 is compared only after the row's own date and time have parsed.
            if (!ParseDateTimePair(g.cell(r, 1), g.cell(r, 2)) || s.ParsedDT1 < start || s.ParsedDT1 >= end)
                continue;
            WriteReportLine(changeRow(g.cell(r, 1), g.cell(r, 2), g.cell(r, 3), g.cell(r, 4), g.cell(r, 5), g.cell(r, 6)));
            WriteReportLine(kRule);
            ++rows;
        }
    }
    if (rows == 0)
        noEntries();
}
