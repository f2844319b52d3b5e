#pragma once
// The database job window: work that must not run inside another window's
// event handler runs under this small modal wait window.  Job 1 is the
// start-up: its preparation runs the program initialisation, and in the
// database editions the database start-up steps follow.

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

class TWr_BD : public QDialog {
    Q_OBJECT
public:
    explicit TWr_BD(int jobKind, QWidget* owner = nullptr);

    int JobKind;
    int StartupStep = 0;   // job 1: 0 not running, 1..10 steps, 30 finished
    QLabel* Panel1;
    QLabel* Label_Stop;
    QLabel* Label_StopInBD;
    QTimer* Timer_InitWrBD;
    QTimer* Timer_Step;
    QTimer* Timer_CloseWrBD;

    void Timer_InitWrBDTimer();
    void StartDbJob();
    void Timer_StepTimer();

    // Alt-F4 (or Escape) during the start-up steps switches the database off.
    void reject() override;

private:
    void prepareStartup();
};

// Path argument of the last database job; the shell passes it back unchanged.
QString& DbJobPath();

// Stores the path, runs the job window modally and frees it.
void RunDbJob(const QString& path, int kind);
