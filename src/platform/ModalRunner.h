#pragma once
// The one routine through which the program shows a window modally, and the
// one through which it hands a file to the desktop.  Tests install a runner
// to drive a window instead of waiting for a user.

#include <functional>

class QDialog;
class QUrl;

using ModalRunner = std::function<int(QDialog& dlg)>;
// Installs a runner; an empty one restores the plain modal showing.
// Returns the previous runner.
ModalRunner SetModalRunner(ModalRunner runner);
// Shows the window modally and answers its result code.
int RunModal(QDialog& dlg);

// Opens a file or address with the desktop's program for it; tests install
// an opener to see what would have been opened.
using DesktopOpener = std::function<bool(const QUrl& url)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);
bool OpenWithDesktop(const QUrl& url);
