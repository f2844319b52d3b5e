#pragma once
// The report-run window TWaitPr: a small borderless modal window whose first
// timer tick builds the whole report; F10, Space or its stop button stop it.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TWaitPr : public QDialog {
    Q_OBJECT
public:
    explicit TWaitPr(QWidget* parent = nullptr);
    ~TWaitPr() override;

    QLabel* Panel1;
    QLabel* Label_Stop;
    QProgressBar* Gauge_StepPrn;
    QToolButton* sbExit;
    QTimer* TimerInit;
    QTimer* TimerClose;
    QTimer* tAlarmGr;

    void reject() override;   // Esc does not end a run

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void TimerInitTimer();
    void TimerCloseTimer();
    void tAlarmGrTimer();
    void sbExitClick();

    int m_lastKey = 0;
    bool m_closing = false;
};
