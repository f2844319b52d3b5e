#pragma once
// "СОСТОЯНИЕ": the two state registers of a telemechanics unit per sensor,
// analog sensors above, discrete below; Esc closes.

#include <QDialog>

class QLabel;
class QTableWidget;
class QTimer;

class TfSostYTM : public QDialog {
    Q_OBJECT
public:
    explicit TfSostYTM(QWidget* parent = nullptr);

    QLabel* Label1;
    QTableWidget* sgAnal;
    QLabel* Label2;
    QTableWidget* sgDis;
    QTimer* tInit;

private:
    void tInitTimer();
};

void ShowSostYTM(QWidget* owner);
