#pragma once
// The pack window: a small borderless progress window that runs one pack or
// unpack job (WRfBDLogic.h) on its step timer and closes at the job's end.
// F10 or Space stops it at once; the stop button asks first.

#include <QDialog>

#include "database/WRfBDLogic.h"

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TfWR_fBD : public QDialog {
    Q_OBJECT
public:
    explicit TfWR_fBD(int jobKind, QWidget* parent = nullptr);

    QLabel* Label_stepPackBD;
    QProgressBar* Gauge_stepPackBD;
    QLabel* Label_Stop;
    QToolButton* sbExit;
    QTimer *Timer_Init, *Timer_StepPack;

    const PackJob& job() const { return m_job; }
    void Timer_InitTimer();
    void Timer_StepPackTimer();
    void sbExitClick();
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void stop();
    PackJob m_job;
};
