#pragma once
// The long-lived forms of the program: created once by the program block in
// a fixed order and reached through Forms().  The list in Forms.cpp is the one
// place that order is kept; a form joins it when it is built.

#include <QStringList>

class QWidget;
class TMenuCorr;

struct AppForms {
    TMenuCorr* MenuCorr = nullptr;   // main window
};

AppForms& Forms();

// The owner of the windows the program opens: the main window, or none
// before it exists (tests of single windows).
QWidget* MainOwner();

// Creates the long-lived forms in order.  False when the program must end at
// once (another copy runs); the forms made so far are then freed again.
bool CreateLongLivedForms();
// Frees them in the reverse order (end of the run, tests).
void FreeLongLivedForms();

// Names of the long-lived forms in creation order.
QStringList LongLivedFormNames();
