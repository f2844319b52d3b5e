#include "telemech/RdArcYM.h"

// Not built yet: the archive window comes in a later step.
void ShowControllerArchives() {}
