#include "reports/ReportSeams.h"

#include "reports/DbReportSeams.h"
#include "reports/GraphWindow.h"
#include "reports/ReportParamSeams.h"
#include "reports/ReportAlarmSeams.h"
#include "reports/ReportRun.h"
#include "reports/ReportSelectSeams.h"

#include <QHash>

namespace {

// Owner of each group in brackets.
const char* const kSeamNames[] = {
    // corrector report sections
    "PrintProgParams",                                   // programmed-parameters printout
    "PrintReportIntroFromBD", "PrintReportIntroFromGrid",   // report intro and start volumes
    "PrintParamBlock", "PrintPassportAndParams", "PrintDeviceHeader",   // parameter block, passports
    "PrintDailyFromBD", "PrintDailyFromGrid",            // daily table
    "PrintMonthlyFromBD", "PrintMonthlyFromGrid",        // monthly and period table
    "PrintHourlyFromBD", "PrintHourlyTotalsFromBD", "PrintHourlyFromGrid", "PrintHourlyTotalsFromGrid",
    "PrintChangesFromBD", "PrintChangesFromGrid",        // interventions table
    "PrintAlarmHeadNew", "PrintAlarmTableHeadNew", "PrintAlarmTableHeadShort", "PrintAlarmTable",
    "PrintAlarmSummaryHead", "PrintAlarmSummary",        // alarm reports of the newer devices
    "PrintAlarmSectionHead", "PrintAlarmsFromBD", "PrintAlarmsFromGrid",   // alarm section
    "PrintVolumeTotals",                                 // totals block
    "PrintVstdEndLine", "PrintVstdEndLineExt",           // standard-volume totals lines
    "PrintAlarmLegend", "PrintAlarmLegend21",            // alarm-code legends of the footer
    "ClearAlarmTotals",
    // reports from the database
    "StartDatabaseReport",      // launcher questions, database report check, group preparation
    "CloseDataTables", "PrintStatTitleLine", "PrintPollReport", "PrintSelectionLegend",
    "PrintIndexList", "LocateCorrector", "SelectRegisteredCorrectors",
    "PrintStatCorrectorHead", "PrintStatUnitsLine", "PrintStatTableHead",
    "PrintDailyStats", "PrintDailyStatsOfDay", "PrintHourlyStats", "PrintHourlyStatsOfDay",
    "PrintAlarmStats", "PrintOperList", "PrintServiceList", "PrintMeasList",
    "FindGroup", "WriteGroupTitleLine", "LoadGroupCorrectors", "ShowAlarmMask",
    "LoadFirstGroupCorrectorParams", "PrintGroupAlarmStats",
    "PrintMaskLegend", "PrintGroupAlarmHead", "PrintGroupAlarmTable",
    "GridDataPresent",          // the grids hold data of the chosen period
    "ShowGroupPreparation",     // group statistics go to the group preparation window
    // checks with a stand-in
    "ShowWaitProc",             // stand-in: FinishReport
    // report window commands and database views
    "UpdatePrintDialogMode", "CloseAllTables", "CloseDatabaseOnExit",
    "RestoreGridColumns", "ShowCorrectorGraph", "ShowGroupGraph", "ShowCSV",
    "ShowPutStat", "ShowAlarmCodes", "ShowAboutForm", "ShowHelp", "DatabaseReportNotBuilt",
};

QHash<QString, ReportSeam> initial()
{
    QHash<QString, ReportSeam> seams;
    for (const char* name : kSeamNames)
        seams.insert(QString::fromLatin1(name), ReportSeam());
    for (auto& [name, seam] : ReportTableSeams())
        seams[QString::fromLatin1(name)] = std::move(seam);
    for (auto& [name, seam] : ReportParamSeams())
        seams[QString::fromLatin1(name)] = std::move(seam);
    for (auto& [name, seam] : ReportAlarmSeams())
        seams[QString::fromLatin1(name)] = std::move(seam);
    for (auto& [name, seam] : GraphSeams())
        seams[QString::fromLatin1(name)] = std::move(seam);
    for (auto& [name, seam] : DatabaseReportSeams())
        seams[QString::fromLatin1(name)] = std::move(seam);
    seams[QStringLiteral("ShowWaitProc")] = [] {
        FinishReport();
        return true;
    };
    return seams;
}

QHash<QString, ReportSeam>& seams()
{
    static QHash<QString, ReportSeam> all = initial();
    return all;
}

} // namespace

QStringList ReportSeamNames()
{
    QStringList names;
    for (const char* name : kSeamNames)
        names << QString::fromLatin1(name);
    return names;
}

ReportSeam SetReportSeam(const QString& name, ReportSeam seam)
{
    auto it = seams().find(name);
    if (it == seams().end())
        return {};
    std::swap(*it, seam);
    return seam;
}

bool RunSeam(const QString& name)
{
    const auto it = seams().constFind(name);
    if (it == seams().cend() || !*it)
        return false;
    const ReportSeam seam = *it;   // a copy: the seam may refill itself
    return seam();
}

void ResetReportSeams() { seams() = initial(); }
