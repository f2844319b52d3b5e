#pragma once
// The report seams that the intro, the parameter block and passports, the
// programmed-parameters printout and the standard-volume lines fill.

#include "reports/ReportSeams.h"

#include <utility>
#include <vector>

std::vector<std::pair<const char*, ReportSeam>> ReportParamSeams();
