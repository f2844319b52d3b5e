#pragma once
// Where the program's windows open on the screen.

class QWidget;

// Places a window by its frame, title bar included, at `left` and the top of
// its screen's free area.  A window manager frames a window from where it was
// first placed: one first shown unplaced, or placed only once its native
// window exists, gets its content put there and its title bar above the
// screen, so a window calls this before it is first shown, or from its show
// event once its content is final.
void PlaceAtTop(QWidget& window, int left);
