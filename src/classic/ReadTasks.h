#pragma once
// The list of pending read tasks of a classic read and what each task sends
// first.  Tasks are numbered 1..27 (ReadItem); the request kinds 24 (read all)
// and 26 (selective read) choose several.  The read window TRdWrCor drives
// the chain; the receive dispatcher ends each task after its last block.

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int ReadTaskCount = 27;
inline constexpr int ReadAllRequest = 24;
inline constexpr int SelectiveRequest = 26;
inline constexpr int ParamTask = 1;

// The task each read-all choice stands for, in the order of the choices kept
// in the link settings (CheckBox1..6, CheckBox8..14 of the choice window).
inline constexpr std::array<std::uint8_t, 13> ReadAllChoiceTasks = {3, 4, 5, 6, 7, 9, 12, 14, 16, 15, 10, 11, 8};

// Title of a task or request kind (Russian only); empty when it has none.
QString ReadTaskTitle(int item);
// Tasks 8 and 11 send nothing.
bool TaskHasRequest(int task);

// ReadItem := kind; marks the tasks of the kind pending.  A single task
// clears both vectors first and always brings the parameter memory (task 1);
// read-all and selective read add to what is marked.
void SelectReadTasks(int kind);
void ClearPendingReadTasks();
// The first pending task in task order (after the selective read advanced its
// ring page), 0 when none is left.
int FirstPendingTask();

// Sends the first request of task ReadItem.  Answers the gauge maximum the
// task sets, or −1 when it sets none.
int StartReadTask();
// Ends task ReadItem at once, as the receive dispatcher ends a read task.
void CompleteTaskAtOnce();

// The reply decoders of the corrector window on the link: command replies,
// archive pages, grid clearing, and the grid and read-task resets of the shell.
void RegisterReadTaskHooks();

// Sets the read item of every archive whose grid holds data (more than two
// rows): hourly 3, daily 4, monthly 5, alarm 6, interventions 7, operative 9,
// service 10.
void MarkFilledArchives();
