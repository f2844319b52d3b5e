#pragma once
// The small borderless progress window "Контроль и запись базы данных" in
// which the archive write driver runs.  It starts the job 5 ms after it is
// shown (plus 50 ms), closes itself when the job returns and clears
// DbWritePending on closing.  F10, Space or the stop button ask whether to
// stop; Yes stops the job at its next tick.

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

// The main window is hidden in the notification area (its restore item is
// enabled); the job then runs without showing the window.
struct WaitWrBDHooks {
    std::function<bool()> ProgramInTray;
};
WaitWrBDHooks& WaitWrBDHook();

class TWaitWr_BD : public QDialog {
    Q_OBJECT
public:
    explicit TWaitWr_BD(QWidget* parent = nullptr);

    QLabel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* Gauge_StepBD = nullptr;
    QToolButton* sbExit = nullptr;
    QTimer Timer_Init;    // 5 ms, enabled
    QTimer Timer_Start;   // 50 ms, disabled

    void Timer_InitTimer();
    void Timer_StartTimer();
    void FormKeyDown(int key);
    void sbExitClick();
    void FormClose();

    bool jobRunning() const { return m_running; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void askStop();
    void showGauge();
    bool m_running = false;
    bool m_closed = false;
};

// Creates the window, shows it modally and releases it.
void ShowWaitWrBDModal(QWidget* parent = nullptr);
// Makes the table holder's write step open this window.
void InstallWaitWrBDWindow();
