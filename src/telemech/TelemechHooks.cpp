#include "telemech/TelemechHooks.h"

#include "classic/ClassicSeams.h"
#include "telemech/TmServices.h"

void RegisterTelemechHooks()
{
    // tables and service functions
    ClassicSeam().detectPageFileDevice = [](const QString& deviceName) { DetectPageFileDevice(deviceName); };
}
