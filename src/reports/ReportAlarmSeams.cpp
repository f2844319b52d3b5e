/*
 * Builds the table that pairs the name of each alarm seam with the function that fills it. Most
 * printing functions go in through the wrote<> adapter, while PrintAlarmsFromBD already fits
 * ReportSeam and is entered directly. The mask window needs a lambda, because ShowMaskAl takes an
 * owner and a seam has none to give.
 */
#include "reports/ReportAlarmSeams.h"

#include "reports/AlarmMask.h"
#include "reports/AlarmSection.h"
#include "reports/AlarmWindows.h"
#include "reports/NewerAlarms.h"
#include "reports/AlarmWord.h"
#include "reports/GroupAlarm.h"

std::vector<std::pair<const char*, ReportSeam>> ReportAlarmSeams()
{
    // The names are string literals, so the pointers stay valid in any copy of the returned
    // vector.
    return {
        {"PrintAlarmSectionHead", &wrote<PrintAlarmSectionHead>},
        {"PrintAlarmsFromBD", &PrintAlarmsFromBD},
        {"PrintAlarmsFromGrid", &wrote<PrintAlarmsFromGrid>},
        {"PrintAlarmLegend", &wrote<PrintAlarmLegend>},
        {"PrintMaskLegend", &wrote<PrintMaskLegend>},
        {"PrintAlarmLegend21", &wrote<PrintAlarmLegend21>},
        {"PrintAlarmSummaryHead", &wrote<PrintAlarmSummaryHead>},
        {"PrintAlarmHeadNew", &wrote<PrintAlarmHeadNew>},
        {"PrintAlarmTableHeadShort", &wrote<PrintAlarmTableHeadShort>},
        {"PrintAlarmTableHeadNew", &wrote<PrintAlarmTableHeadNew>},
        {"PrintAlarmSummary", &wrote<PrintAlarmSummary>},
        {"PrintAlarmTable", &wrote<PrintAlarmTable>},
        {"ClearAlarmTotals", &wrote<ClearAlarmTotals>},
        // The group alarm table goes on only after "ПРОДОЛЖИТЬ".
        {"PrintGroupAlarmHead", &wrote<PrintGroupAlarmHead>},
        {"PrintGroupAlarmTable", &wrote<PrintGroupAlarmTable>},
        {"ShowAlarmMask", [] { return ShowMaskAl(nullptr); }},
    };
}
