/*
 * Connects the controller exchange to the program: the reply checks are registered in every case,
 * the two windows by name only when a launcher setter is given.
 */
#include "telemech/TelemechHooks.h"

#include "telemech/MbArchive.h"
#include "telemech/MbEngine.h"
#include "telemech/SostYmc.h"
#include "telemech/StepSornM.h"

void RegisterControllerHooks(const TmLauncherSetter& setLauncher)
{
    RegisterMbEngine();
    RegisterMbArchive();
    if (!setLauncher)
        return;
    setLauncher(QStringLiteral("ShowStepSornM"), [](const QVariant&) { ShowStepSornM(nullptr); });
    setLauncher(QStringLiteral("ShowSost_YMC"), [](const QVariant&) { ShowSost_YMC(nullptr); });
}
