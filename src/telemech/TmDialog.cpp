#include "telemech/TmDialog.h"
