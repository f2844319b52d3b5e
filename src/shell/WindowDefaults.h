#pragma once
// Paths and window sizes that every program initialisation sets back to
// their start values.

#include <QString>

struct WindowDefaults {
    QString PackTempName;     // temporary file of the database packing
    QString PackDir;          // folder of the packed databases, ends with "/"
    int ChSplitPos = 0;       // splitter of the polling window
    int QSplitPos = 0;
    int BDWinHeight = 0;
    int ListRowIndex = 0;
    int GraphSaveOpt = 0;     // picture quality of saved graphs
};

WindowDefaults& WinDefaults();

// Puts the start values in place (paths under St().ExeDir).
void ResetWindowDefaults();
