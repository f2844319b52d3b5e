#pragma once
// The identify window TfVersRS: a small borderless window whose step timer
// drives the connect-and-identify step machine; F10, Space or its stop
// button end it.

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

class TfVersRS : public QDialog {
    Q_OBJECT
public:
    explicit TfVersRS(QWidget* parent = nullptr);

    QLabel* Label1;          // "Контроль версии устройства"
    QLabel* Label2;          // the stop keys
    QPushButton* SpeedButton1;   // stop, hint "Останов"
    QTimer* Timer_stepVersRS;    // 100 ms, on at creation

    void Timer_stepVersRSTimer();
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void stop();
};

// Runs the identify window modally: 1 read dispatch, 2 parameter-set write,
// 3 scheduled polling.
void ShowVersRS(std::uint8_t mode);
