#pragma once
// The one routine through which the program shows a window modally.  Tests
// install a runner to drive a window instead of waiting for a user.

#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog& dlg)>;
// Installs a runner; an empty one restores the plain modal showing.
// Returns the previous runner.
ModalRunner SetModalRunner(ModalRunner runner);
// Shows the window modally and answers its result code.
int RunModal(QDialog& dlg);
