/*
 * Binds the names of report steps to the functions that carry them out, as a list of name and
 * callable pairs that the report engine can look up. Every callable answers with a bool, so
 * printers without a result are wrapped, either by the wrote template or by a lambda ending in
 * true. The two printers defined here are plain functions that draw on shared state: the report
 * language and the Zept table's fields.
 */
#include "reports/DbReportSeams.h"

#include "classic/CorrectEdition.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmSection.h"
#include "reports/AlarmWord.h"
#include "reports/ListReport.h"
#include "reports/PollReport.h"
#include "reports/PrintKuWindow.h"
#include "reports/PutStatWindow.h"
#include "reports/ReportCsv.h"
#include "reports/ReportFiles.h"
#include "reports/ReportIntro.h"
#include "reports/ReportRun.h"
#include "reports/StatListings.h"
#include "reports/StatTables.h"
#include "shell/ProgramState.h"

namespace {

QString dir(int n) { return ReadTableField(Kind::Zept, n); }

} // namespace

void PrintCorrectorHeading()
{
    const bool ua = St().RepLanguage == 1;
    const QString first = (ua ? QStringLiteral("коректор...... ") : QStringLiteral("корректор..... ")) + dir(4) +
                          QStringLiteral(" N") + dir(3);
    // Field 6 is padded to 32 columns so that the branch caption starts at the same place in each
    // heading. A longer text is not cut: leftJustified leaves it whole and the caption moves to
    // the right.
    const QString second = (ua ? QStringLiteral("організація... ") : QStringLiteral("организация... ")) +
                           dir(6).leftJustified(32, u' ') + (ua ? QStringLiteral(" нитка...") : QStringLiteral(" ветка...")) +
                           dir(7);
    WriteReportOnly(QString());
    WriteReportOnly(first);
    WriteReportOnly(second);
    // The spreadsheet gets the heading as one line.
    CopyLineToStatCsv(first + u' ' + second);
}

void PrintNoData()
{
    WriteReportLine(QString::fromUtf8(NoDataLine));
    WriteReportLine(QString(StatTableWidth(), u'-'));
}

std::vector<std::pair<const char*, ReportSeam>> DatabaseReportSeams()
{
    // PrintDailyStatsOfDay and PrintHourlyStatsOfDay both lead to PrintDayStatistics, so a change
    // to that function reaches the day report of both archives.
    return {
        {"PrintSelectionLegend", &wrote<PrintSelectionLegend>},
        {"PrintIndexList", &PrintIndexList},
        {"PrintStatTitleLine", &wrote<PrintStatTitleLine>},
        {"PrintStatCorrectorHead", &wrote<PrintCorrectorHeading>},
        {"PrintStatUnitsLine", [] { return WriteReportLine(UnitsLine()), true; }},
        {"PrintStatTableHead", &wrote<PrintStatHead>},
        {"PrintDailyStats", &PrintDailyStatistics},
        {"PrintDailyStatsOfDay", &PrintDayStatistics},
        {"PrintHourlyStats", &PrintHourlyStatistics},
        {"PrintHourlyStatsOfDay", &PrintDayStatistics},
        {"PrintPollReport", &PrintPollReport},
        {"PrintAlarmStats", &PrintAlarmStatCorrector},
        {"PrintOperList", &PrintOperArchive},
        {"PrintServiceList", &PrintSpecArchive},
        {"PrintMeasList", &PrintMeasArchive},
        {"LoadFirstGroupCorrectorParams",
         [] {
             // The first row that is not empty and is found in the database decides the result. A
             // failed load of that corrector is returned as it is, without trying the next row;
             // false also means that no row qualified.
             for (const QString& id : GroupListRows())
                 if (!id.isEmpty() && IsCorrectorInDb(id))
                     return LoadCorrectorParamFile(id);
             return false;
         }},
        {"PrintGroupAlarmStats", &PrintAlarmStatGroup},
        {"CloseDatabaseOnExit", [] { return ReloadDbViews(), true; }},
        {"RestoreGridColumns", [] { return SetArchiveGridColWidths(), true; }},
        {"ShowPutStat", [] { return ShowPutStat(PrintKuWindow()), true; }},
        {"UpdatePrintDialogMode",
         [] {
             // Without a window there is nothing to refresh, and the step still counts as done.
             if (TPrint_ku* w = PrintKuWindow())
                 w->UpdateDialogMode();
             return true;
         }},
    };
}
