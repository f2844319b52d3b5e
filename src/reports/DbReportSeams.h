#pragma once
// The seams of the reports from the database that this part of the reports
// fills: the list report, the statistics and the report window's views.

#include "reports/ReportSeams.h"

#include <utility>
#include <vector>

std::vector<std::pair<const char*, ReportSeam>> DatabaseReportSeams();

// "коректор......" / "организация..." lines of the statistics blocks.
void PrintCorrectorHeading();
// "-- нет данных --" and a dash line of the statistics table width.
void PrintNoData();
