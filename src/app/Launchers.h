#pragma once
// How the program opens its secondary windows: the one routine that shows a
// window modally, and the launchers by the names the program uses.  Tests
// replace the modal runner to drive a window instead of waiting for a user,
// and the desktop opener to see what would have been opened.

#include "platform/ModalRunner.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QDialog;


// A launcher takes at most one value: the mode or name the window reads at its start.
using Launcher = std::function<void(const QVariant& value)>;

// Every launcher name of the program, the ones whose windows are not built yet included.
QStringList LauncherNames();
bool LauncherAvailable(const QString& name);
// Runs the launcher; a window not built yet is reported to the user.
void Launch(const QString& name, const QVariant& value = {});
// Fills (or with an empty launcher, empties) the entry of a name; answers the previous one.
Launcher SetLauncher(const QString& name, Launcher launcher);
// The window's caption in the interface language, by its launcher or form
// name; empty for a name without one.
QString LauncherCaption(const QString& name);
// Tells the user, by its caption, that the named window is not available.
void ReportNotAvailable(const QString& name);

