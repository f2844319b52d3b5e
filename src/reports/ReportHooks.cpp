#include "reports/ReportHooks.h"

#include "classic/CorrView.h"

ReportHooks& RepHooks()
{
    static ReportHooks hooks;
    return hooks;
}

QString CorText(const char* name) { return CorrWin().text(QLatin1String(name)); }
