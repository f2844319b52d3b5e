#pragma once
// The telemechanics sheet's grids on the corrector window's telemechanics
// notebook: one table per grid of TmWin(), placed on its page or in its
// panel, refreshed whenever the sheet says it changed.

class TCorrect;

// Puts the grids on the window once; later calls for the same window do nothing.
void AttachTmSheetView(TCorrect* window);
// The table showing a grid, by the grid's name; nullptr before attaching.
class QTableWidget;
QTableWidget* TmGridTable(TCorrect* window, const char* gridName);
