#pragma once
// The program's file dialog, run through the one modal runner so that tests
// can answer it.

#include <QString>

class QWidget;

// A file dialog of the program run modally: the chosen path, empty when
// cancelled or nothing was named.
QString ChooseFile(QWidget* owner, const QString& objectName, bool save, const QString& folder,
                   const QString& filter, const QString& proposed);

// An open dialog in which the user may also type the name of a file that
// does not exist yet; the path, empty when cancelled.
QString ChooseFileOrNew(QWidget* owner, const QString& objectName, const QString& folder, const QString& filter);
