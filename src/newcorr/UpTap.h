#pragma once
// The valve window TfUpTap of the newer correctors: reads the valve's state
// (mode 1) or closes (2) or opens (3) the valve, with a second counter, the
// state last read, and F10 or Space to stop.  Modal, made anew for each use.

#include "newcorr/UpTapSteps.h"

#include <QDialog>
#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

class TfUpTap : public QDialog, private ValveView {
    Q_OBJECT
public:
    explicit TfUpTap(QWidget* parent = nullptr);
    ~TfUpTap() override;

    QFrame* pBazaUpTap;
    QLabel* Label8;          // the wait text while the modem stops
    QLabel* Label1;
    QProgressBar* prSptepUpr;
    QFrame* Panel2;
    QLabel* Label3;
    QLabel* stSostTap;
    QLabel* Label5;
    QLabel* lTimeChek;
    QLabel* Label2;
    QTimer* tInit;
    QTimer* tStep;
    QTimer* tRdSostTap;
    QTimer* tWrUprTap;
    QTimer* tUprTapStop;

    void tInitTimer();
    void tStepTimer();
    void tRdSostTapTimer();
    void tWrUprTapTimer();
    void tUprTapStopTimer();
    void SetValveCaptions();
    void StopValveProgress();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void showState(const QString& name) override;
    void stopProgress() override;
    void showPanel(bool shown) override;
    void closeSoon() override;
    void formClose();

    bool m_closed = false;
};

// Stores the mode in ValveWinMode and shows the window modally.
void ShowUpTap(std::uint8_t mode, QWidget* owner = nullptr);
