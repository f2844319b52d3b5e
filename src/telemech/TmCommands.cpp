#include "telemech/TmCommands.h"

// The frames come with the telemechanics measurement window; until then the
// buttons only set their command kind and routing.
void SendZeroPressure() {}
void SendEraseVolumes() {}
void SendResetState() {}
