#include "telemech/TelemechHooks.h"

void RegisterTmWriteHooks(const TmLauncherSetter& setLauncher)
{
    (void)setLauncher;
}
