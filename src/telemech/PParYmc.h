#pragma once
// "Чтение/Запись": the small window that runs the controller's parameter
// read (ModbusCtrlMode 1) or write (mode 2) and closes when it ends.  F10 or
// Space stop it.

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

class TfPPar_YMC : public QDialog {
    Q_OBJECT
public:
    explicit TfPPar_YMC(QWidget* parent = nullptr);
    ~TfPPar_YMC() override;

    QFrame* pBaz;
    QLabel* lRd;
    QProgressBar* ProgressBar1;
    QLabel* Label1;
    QTimer* tInit;
    QTimer* tStepRd_YMC;
    QTimer* tRdParBarrel;
    QTimer* tStepWr_YMC;

    void tInitTimer();
    void tStepRd_YMCTimer();
    void tRdParBarrelTimer();
    void tStepWr_YMCTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void stepBar();
    void FormClose();

    bool m_closed = false;
};

void ShowPPar_YMC(QWidget* owner);
