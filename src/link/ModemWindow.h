#pragma once
// The manual modem window "МОДЕМ": picks a number from the phone book, dials
// it and shows the modem's answers.  The logic is ModemDialer's.

#include "link/ModemDialer.h"

#include <QDialog>
#include <QTimer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;

class TModC : public QDialog {
    Q_OBJECT
public:
    explicit TModC(QWidget* parent = nullptr);

    ModemDialer dialer;
    QComboBox* ComboBox1 = nullptr;     // the phone list
    QLabel* StaticText1 = nullptr;      // the modem's answer
    QFrame* pConnect = nullptr;
    QLabel* lConnectTime = nullptr;     // "00 сек."
    QLabel* lConnectTitle = nullptr;    // "до соединения прошло:"
    QLabel* lPhone = nullptr;
    QLabel* lAnswer = nullptr;
    QAction* N_Connect = nullptr;       // "СОЕДИНЕНИЕ"
    QAction* N_Stop = nullptr;          // "СТОП"
    QAction* N_Exit = nullptr;          // "ВЫХОД"
    QTimer Timer1;                      // 200 ms, once at opening

    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void refresh();
};
