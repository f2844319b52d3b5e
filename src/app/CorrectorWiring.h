#pragma once
// The corrector window and its read dialogs joined to the program block: the
// classic units' hooks, the modal runner and launchers they open windows
// through, the database hand-over, and the main-window seams the corrector
// window fills.

class TCorrect;

// Hooks that hold without the window: classic layout, parameter and view
// hooks, the corrector units' runner, launchers and database hand-over.
void InstallCorrectorHooks();
// The main-window seams of the corrector window, while it exists.
void WireCorrectorWindow(TCorrect* window);
void UnwireCorrectorWindow();
