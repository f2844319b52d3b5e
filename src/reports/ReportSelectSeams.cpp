/*
 * Pairs seam names with the functions behind them, so that a report step can be started by name.
 * Print functions go through the wrote wrapper, while checks and selections are entered directly
 * and hand back their own result.
 */
#include "reports/ReportSelectSeams.h"

#include "reports/DbReportLaunch.h"

#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "reports/ReportChoices.h"
#include "reports/ReportRun.h"
#include "shell/ProgramState.h"

#include "reports/ReportDaily.h"
#include "reports/ReportHourly.h"
#include "reports/ReportInterv.h"
#include "reports/ReportMonthly.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTotals.h"

std::vector<std::pair<const char*, ReportSeam>> ReportTableSeams()
{
    // LocateCorrector sits in a lambda so that corIdent is read when the seam runs, not when the
    // list is built. The closing entries use the comma operator to call the function and then
    // report true, since a seam has to return a bool.
    return {
        {"PrintDailyFromBD", &wrote<PrintDailyFromBD>},
        {"PrintDailyFromGrid", &wrote<PrintDailyFromGrid>},
        {"PrintMonthlyFromBD", &wrote<PrintMonthlyFromBD>},
        {"PrintMonthlyFromGrid", &wrote<PrintMonthlyFromGrid>},
        {"PrintHourlyFromBD", &wrote<PrintHourlyFromBD>},
        {"PrintHourlyTotalsFromBD", &wrote<PrintHourlyTotalsFromBD>},
        {"PrintHourlyFromGrid", &wrote<PrintHourlyFromGrid>},
        {"PrintHourlyTotalsFromGrid", &wrote<PrintHourlyTotalsFromGrid>},
        {"PrintChangesFromBD", &wrote<PrintChangesFromBD>},
        {"PrintChangesFromGrid", &wrote<PrintChangesFromGrid>},
        {"PrintVolumeTotals", &wrote<PrintVolumeTotals>},
        {"GridDataPresent", &GridDataPresent},
        {"SelectRegisteredCorrectors", &SelectRegisteredCorrectors},
        {"StartDatabaseReport", &StartDatabaseReport},
        {"LocateCorrector", [] { return LocateCorrector(RepChoices().corIdent); }},
        {"CloseAllTables", [] { return CloseAllTables(), true; }},
        {"CloseDataTables", [] { return CloseDataTables(), true; }},
    };
}
