#pragma once
// The port window TfInitPort ("ИНИНИЦИАЛИЗАЦИЯ ПОРТА RS-232"): opens the
// classic link port from the link settings, the port of a scheduled poll from
// the polled corrector's directory record, or the adapter port of the serial
// transfer unit, shows which, and closes itself.

#include <QDialog>

class QLabel;
class QTimer;

class TfInitPort : public QDialog {
    Q_OBJECT
public:
    explicit TfInitPort(QWidget* parent = nullptr);

    QLabel* Label1;   // title
    QLabel* Label2;   // port
    QLabel* Label3;   // speed
    QLabel* Label4;   // address
    QTimer* Timer_Init;       // 5 ms, one tick, on at creation
    QTimer* Timer_RS;         // 250 ms: closes the window
    QTimer* Timer_StepRSQVU;  // 1000 ms: next try at the transfer unit's port
    int Attempts = 0;

    void Timer_InitTimer();
    void Timer_StepRSQVUTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The port of a scheduled poll, from the polled corrector's directory record.
bool OpenLinkFromDirRecord();

// The launcher: closes the link port and runs the port window modally; does
// nothing while a port window is open.
void ShowInitPort();
