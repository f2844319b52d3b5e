#include "telemech/TelemechHooks.h"

void RegisterControllerHooks(const TmLauncherSetter& setLauncher)
{
    (void)setLauncher;
}
