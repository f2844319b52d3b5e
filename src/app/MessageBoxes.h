#pragma once
// The program's message boxes on the desktop.

#include "shell/Messages.h"

class QWidget;

// The window a box belongs to: the modal window on top, else the active
// window, else none.
QWidget* MessageBoxParent();

// Shows the box modally and answers the button pressed.  A box without a
// window to belong to stays above the program's windows, so it never opens
// behind the window the user is looking at.
MsgResult ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons);
