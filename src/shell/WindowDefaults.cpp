/*
 * Keeps the program's single set of window defaults; paths are empty and sizes 0 until
 * ResetWindowDefaults() has run, which overwrites all seven fields.
 */
#include "shell/WindowDefaults.h"

#include "shell/ProgramState.h"

WindowDefaults& WinDefaults()
{
    static WindowDefaults defaults;
    return defaults;
}

void ResetWindowDefaults()
{
    WindowDefaults& d = WinDefaults();
    d.PackTempName = ProgramPath(QStringLiteral("Current/2E57E7D74DA44E659614C6E556BCB790.dat"));
    d.ChSplitPos = 220;
    d.QSplitPos = 250;
    d.BDWinHeight = 250;
    d.ListRowIndex = -1;
    d.GraphSaveOpt = 50;
    d.PackDir = ProgramPath(QStringLiteral("pack/"));
}
