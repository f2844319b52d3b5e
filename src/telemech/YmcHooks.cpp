#include "telemech/TelemechHooks.h"

void RegisterControllerWindowHooks(const TmLauncherSetter& setLauncher)
{
    (void)setLauncher;
}
