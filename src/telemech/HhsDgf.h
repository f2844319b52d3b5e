#pragma once
// "НЕШТАТНЫЕ СИТУАЦИИ ": the legend of the household device's alarm codes,
// name, short name and code side by side; Esc closes.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;

class TfHhs_DGF : public QDialog {
    Q_OBJECT
public:
    explicit TfHhs_DGF(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QLabel* Label2;
    QTimer* tInit;

private:
    void tInitTimer();
};

void ShowHhs_DGF(QWidget* owner);
