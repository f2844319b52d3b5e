#pragma once
// The database job window and RunDbJob live with the table holder; the
// program block reaches them here.

#include "database/WrBD.h"
