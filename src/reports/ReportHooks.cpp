/*
 * Holds the single shared set of report hooks and reads corrector window fields as text by name.
 */
#include "reports/ReportHooks.h"

#include "classic/CorrView.h"

ReportHooks& RepHooks()
{
    static ReportHooks hooks;
    return hooks;
}

QString CorText(const char* name) { return CorrWin().text(QLatin1String(name)); }

bool CorFieldRead(const char* name)
{
    const QString text = CorText(name);
    return !text.isEmpty() && text != u"X";
}
