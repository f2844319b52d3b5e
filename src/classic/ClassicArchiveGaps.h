#pragma once
// The gap report: rows of the archive grids that hold no data between rows
// that do, one line per such row, for the user to re-read those records.

#include "classic/ArchiveGrid.h"

#include <QString>
#include <QStringList>

inline constexpr const char* GapReportRel = "Current/ErrGr.000";

// The report's lines, grid by grid in the order hourly, daily, monthly, alarm,
// interventions, operative, service.
QStringList GapReportLines(const ArchiveGrids& grids);
// Rewrites the report file under the program folder; false when it cannot.
bool WriteGapReport(const ArchiveGrids& grids);
