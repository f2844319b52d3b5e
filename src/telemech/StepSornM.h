#pragma once
// "Чтение/Запись": the step window of one controller exchange.  It shows the
// item in work and a progress bar while the engine's request runs, and closes
// on the reply, on a failure or on F10, Space or its close button.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TfStepSornM : public QDialog {
    Q_OBJECT
public:
    explicit TfStepSornM(QWidget* parent = nullptr);
    ~TfStepSornM() override;

    QLabel* lBaner;
    QLabel* lStepWr;
    QProgressBar* prBar_RdWrSornM;
    QLabel* Label2;
    QToolButton* SpeedButton1;
    QTimer* tInitSYM;
    QTimer* tContrRS;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void tInitSYMTimer();
    void tContrRSTimer();
    void SpeedButton1Click();
    void FormClose();
    void refresh();

    bool m_closed = false;
};

void ShowStepSornM(QWidget* owner);
