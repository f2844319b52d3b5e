#pragma once
// The program's one way to wait.  Everything runs on the window thread, so
// the wait keeps handling events: timers, port data and keys of any window
// run inside it, including the next tick of the caller's own timer.

// Returns after at least ms milliseconds; 0 or less returns after one pass
// of event processing.
void DelayMs(int ms);
