#pragma once
// The parameter auto-write window TfWrAutoGRS over the sensor dialog: runs
// the write machine of the device in work on its timers, shows a bar that
// moves with every step, and closes when the machine ends.  F10, Space or
// its exit button close it at once.

#include "telemech/TmWriter.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TfWrAutoGRS : public QDialog, public TmWriteView {
    Q_OBJECT
public:
    explicit TfWrAutoGRS(QWidget* parent = nullptr);
    ~TfWrAutoGRS() override;

    QLabel* Label1;
    QProgressBar* prBar_WrPParGRS;
    QLabel* lWait;
    QLabel* Label2;
    QToolButton* sbExit;
    QTimer *tInit, *tAutoWr_GRS, *tWrPar_Sorn_G, *tWrPar_TMAS, *tWrPar_Sorn_W, *tWrkRdPPar, *tPassAdm, *tWrkWrPPar,
        *tAutoWr_OnePar;

    void startShot(Shot shot) override;
    void showWait(bool shown) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void tInitTimer();
    void tAutoWr_GRSTimer();
    void machineTimer(QTimer* timer);
    void FormClose();

    std::unique_ptr<TmWriteMachine> m_machine;
    bool m_closed = false;
};

// Opens the window modally over the active window; St().GrsWriteMode = mode.
void ShowWrAutoGRS(int mode);
