#pragma once
// The groups in the polling window: its group list loaded from the group
// files, a group chosen and its members ticked, a group poll started, and
// the one way to stop a poll from outside the step machine.  Each does
// nothing (answers false) while the polling window does not exist.

#include <QString>

// LoadGroupList: the group list from the index, with its ticks.
void FillGroupList();
// The group list line whose name (trimmed) equals `name` is selected, every
// corrector unticked and the group's members ticked; false when no line has
// the name (nothing changes then).
bool SelectGroupByName(const QString& name);
// LoadGroupHeader, TickGroupMembers and ReadGroupFile(false) for the
// selected group line: answers whether its task line holds a task.
bool LoadSelectedGroup();
// Asks, then starts the poll of the group selected in the polling window.
void StartGroupPoll();

// Stops the poll in work: mode 1 the stop button, 2 the polling window
// closing.  Returns when the stop is complete.
void StopPolling(int mode);
// The common end of every stop; `closeDialog` closes the stop dialog.
void FinishStop(bool closeDialog);
// The label of the stop dialog for the polling mode.
QString StopRegimeText(int regime);
