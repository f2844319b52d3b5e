#pragma once
// The report seams that the alarm sections, the alarm legends and the alarm
// totals of the newer devices fill.

#include "reports/ReportSeams.h"

#include <utility>
#include <vector>

std::vector<std::pair<const char*, ReportSeam>> ReportAlarmSeams();
