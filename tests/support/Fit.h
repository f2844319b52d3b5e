#pragma once
// Whether a window can be read as a person sees it: every visible control
// inside the window and inside its parent, no two sibling controls on top of
// each other, and every text whole (labels, buttons, check boxes, group-box
// titles, combo items, spin-box values, table captions and cells).

#include <QString>
#include <QStringList>

#include "shell/ScreenFit.h"

class QWidget;

// One line per fault; empty when the window fits `screen` and all its
// controls can be read.  The window is laid out (not shown to a screen)
// before the check.
QStringList FitProblems(QWidget* window, QSize screen = SmallScreen);

// The window rendered as it stands, saved as <SORN_SHOTS>/<name>.png when
// the environment names such a folder; nothing otherwise.
void SaveShot(QWidget* window, const QString& name);
