#pragma once
// The controller window's archive notebook without widgets: the operational,
// intervention and alarm-page grids and the per-sensor alarm table.  Rows are
// fixed by number: row 0 holds the captions, row r the record or page r - 1
// (the sensor table: sensor r), and no empty row follows the last record.
// The decoders write here, the archive file loads here, and the window's
// table views sit on top (classic/CorrectGridView.h).

#include "classic/ArchiveGrid.h"

inline constexpr int kYmcOperRecords = 16384;   // sgCurArc rows 1..16384
inline constexpr int kYmcChgRecords = 1024;     // sgChgArc rows 1..1024
inline constexpr int kYmcAlarmPages = 128;      // sgAlArc rows 1..128
inline constexpr int kYmcSensorAlarms = 31;     // sgAlSensArc rows 1..31
inline constexpr int kYmcOperCols = 15;
inline constexpr int kYmcChgCols = 8;
inline constexpr int kYmcAlarmCols = 37;
inline constexpr int kYmcSensorAlarmCols = 8;

struct ControllerArchiveGrids {
    ControllerArchiveGrids();
    ArchiveGrid sgCurArc;
    ArchiveGrid sgChgArc;
    ArchiveGrid sgAlArc;
    ArchiveGrid sgAlSensArc;
};

// The grids of this run.
ControllerArchiveGrids& YmcArc();
// Every cell below the captions emptied, row 1 selected.
void ClearControllerArchiveGrids();
