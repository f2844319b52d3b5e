#include "telemech/TelemechHooks.h"

#include "telemech/WinRdTm.h"
#include "telemech/WrAutoGrs.h"

void RegisterTmWriteHooks(const TmLauncherSetter& setLauncher)
{
    if (!setLauncher)
        return;
    setLauncher(QStringLiteral("ShowWrAutoGRS"), [](const QVariant& mode) { ShowWrAutoGRS(mode.toInt()); });
    setLauncher(QStringLiteral("ShowWinRd_TM"), [](const QVariant&) { ShowWinRd_TM(); });
}
