#include "reports/ReportHooks.h"

ReportHooks& RepHooks()
{
    static ReportHooks hooks;
    return hooks;
}

CorrectorReportInfo CorrectorInfo()
{
    return RepHooks().corrector ? RepHooks().corrector() : CorrectorReportInfo{};
}
