#include "telemech/TelemechHooks.h"

void RegisterTmSetupHooks(const TmLauncherSetter& setLauncher)
{
    (void)setLauncher;
}
