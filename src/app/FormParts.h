#pragma once
// Small pieces that the program's forms share.

#include <QString>

class QDialog;
class QLabel;
class QObject;
class QTimer;

// A timer of the form with its interval, running when `on`.
QTimer* FormTimer(QObject* owner, int ms, bool on = false);

// A borderless wait window of one lowered panel (more widgets may follow it
// in the window's layout); answers the panel.
QLabel* WaitPanel(QDialog* dlg, const QString& caption);

// The bold maroon lettering of the waiting texts.
void MaroonBold(QLabel* label, bool italic = false);

// The closing timer of a self-closing window: its tick stops it and ends the
// window's modal showing.  Starts off.
QTimer* CloseTimer(QDialog* dlg, int ms);
