#include "telemech/TelemechHooks.h"

void RegisterTmEditHooks(const TmLauncherSetter& setLauncher)
{
    (void)setLauncher;
}
