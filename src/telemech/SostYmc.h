#pragma once
// "ОШИБКИ": the legend of the state bits of the controller's sensors, one
// line per bit; Esc closes.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QTimer;

class TfSost_YMC : public QDialog {
    Q_OBJECT
public:
    explicit TfSost_YMC(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QLabel* Label1;
    QTimer* tInit;

private:
    void tInitTimer();
};

// The eight lines in the interface language.
QStringList ControllerStateBitLines();

void ShowSost_YMC(QWidget* owner);
