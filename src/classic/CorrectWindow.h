#pragma once
// The corrector window's state routines that other units call before an
// exchange or a file load, kept apart from the widgets: they work on the
// window's fields (CorrView) and archive grids (CorrectGrids).

// Returns the window to the state of nothing read: access level 0, alarm page
// back to the day grid, parameter texts emptied, read tasks and grids cleared,
// placeholders in the fields, the classic grids shown and the hourly alarm
// grid hidden.
void ResetCorrectWindow();
// A classic corrector: grid headers, data source "device read", grids emptied,
// window reset.
void PrepareClassicWindow();
// "X" in every identity, parameter, unit and current-value field, empty
// date and time masks, the spin edits at 0 and 1.
void ClearCorrectorFields();

// The alarm page's panels: 0 the day grid alone, 1 the hour grid alone, 2 both
// side by side; the day/hour selector shown or hidden.
void LayoutAlarmPanels(int mode, bool selectorShown);

// The enlarge command: folds the header and parameter regions away or brings
// them back (Corr().ViewLayout).
void ToggleArchiveView();

// Every archive grid visible and the hourly alarm grid hidden.
void ShowClassicGrids();

// The window-state hooks of the link and the shell that need nothing but the
// window's fields and grids: the no-link label, the alarm notice, the read
// and printer-port menus, the read decoders and grid resets.
void RegisterCorrectViewHooks();
