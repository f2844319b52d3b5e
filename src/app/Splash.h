#pragma once
// The window shown while the program block creates its forms.

#include <QWidget>

class QLabel;
class QTimer;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();

    QLabel* Label1;     // "Loading..."
    QLabel* Caption;    // hidden
    QLabel* Image1;     // hidden
    QTimer* tInit;

    void tInitTimer();
};
