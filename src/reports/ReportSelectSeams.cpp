#include "reports/ReportSelectSeams.h"

#include "reports/ReportDaily.h"
#include "reports/ReportHourly.h"
#include "reports/ReportInterv.h"
#include "reports/ReportMonthly.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTotals.h"

namespace {

// A section writer answers that it ran.
template <void (*Writer)()>
bool wrote()
{
    Writer();
    return true;
}

} // namespace

std::vector<std::pair<const char*, ReportSeam>> ReportTableSeams()
{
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
    };
}
