/*
 * Connects the controller windows to the corrector hook and to named launchers, so that they can
 * be opened from elsewhere.
 */
#include "telemech/TelemechHooks.h"

#include "classic/CorrectHooks.h"
#include "telemech/PParYmc.h"
#include "telemech/RdArcYM.h"
#include "telemech/SornTmC.h"

void RegisterControllerWindowHooks(const TmLauncherSetter& setLauncher)
{
    // Edition 9 starts into the controller window in place of the corrector window.
    CorrHook().showModbusController = [] { ShowSornTM_C(); };
    // Without a setter the hook above still stands; only the named launchers are left out.
    if (!setLauncher)
        return;
    setLauncher(QStringLiteral("ShowSornTM_C"), [](const QVariant&) { ShowSornTM_C(); });
    setLauncher(QStringLiteral("ShowPPar_YMC"), [](const QVariant&) { ShowPPar_YMC(SornTmCWindow()); });
    setLauncher(QStringLiteral("ShowControllerArchives"), [](const QVariant&) { ShowControllerArchives(); });
}
