#include "telemech/TelemechHooks.h"

void RegisterTelemechHooks()
{
}
