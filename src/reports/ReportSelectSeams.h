#pragma once
// The report seams that the archive tables, the totals block, the grid data
// check and the directory selection fill.

#include "reports/ReportSeams.h"

#include <utility>
#include <vector>

std::vector<std::pair<const char*, ReportSeam>> ReportTableSeams();
