#pragma once
// The database wait window: work that must not run inside another window's
// event handler runs under this small modal window (the jobs: DbJob.h).
// Job 1, the start-up, goes on step by step on the window's timer, so the
// program stays alive between the steps; the other jobs run at once and the
// window closes.  The modal runner here serves every database window, so
// that tests can drive them.

#include "platform/ModalRunner.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QTimer;
class QToolButton;

class TWr_BD : public QDialog {
    Q_OBJECT
public:
    explicit TWr_BD(int jobKind, QWidget* owner = nullptr);

    int JobKind;
    int StartupStep = 0;   // job 1: 0 not running, 1..10 steps, 30 finished
    QLabel* Panel1;
    QLabel* Label_Stop;
    QLabel* Label_StopInBD;
    QToolButton* sbExit;
    QTimer* Timer_InitWrBD;
    QTimer* Timer_Step;
    QTimer* Timer_CloseWrBD;

    void Timer_InitWrBDTimer();
    void StartDbJob();
    void Timer_StepTimer();
    void sbExitClick();

    // Closing during the start-up steps (Alt-F4, Escape) leaves the database off.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_abandoned = false;
};

// Path argument of the last database job; passed back unchanged by the callers.
QString& DbJobPath();

// Stores the path, runs the job under the window shown modally and frees it.
void RunDbJob(const QString& path, int kind);

// The program's one modal runner under the database folder's names.
using DbModalRunner = ModalRunner;
DbModalRunner SetDbModalRunner(DbModalRunner runner);
int RunDbModal(QDialog& dlg);
// The owner of a database window (DbJobHook().WindowOwner), or none.
QWidget* DbWindowOwner();
