#pragma once
// The selective-read window TSelecRd ("ВЫБОРОЧНОЕ ЧТЕНИЕ"): the user picks N
// days, sees the period from N days back to today, and "ДА" runs the read
// window for request kind 26 with the selective mode on.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class TSelecRd : public QDialog {
    Q_OBJECT
public:
    explicit TSelecRd(QWidget* parent = nullptr);

    QLabel* Label1;         // "НАЧАЛО"
    QLabel* Label2;         // "КОНЕЦ"
    QLabel* Label3;         // "Кол-во дней"
    QLabel* StaticText3;    // start date
    QLabel* StaticText1;    // end date (today)
    QLabel* StaticText2;    // current time, hidden
    QSpinBox* SpinEdit1;    // N, 1..40
    QPushButton* BitBtn2;   // "ДА"
    QPushButton* BitBtn1;   // "НЕТ"
    QTimer* Timer1;         // 200 ms, once: the dates

    void Timer1Timer();
    void SpinEdit1Change();
    void BitBtn2Click();

private:
    void showStartDate();
};

// Opens the window modally (launcher "ShowSelecRd").
void ShowSelecRd(QWidget* owner = nullptr);
