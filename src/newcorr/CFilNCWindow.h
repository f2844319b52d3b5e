#pragma once
// TfCFil_NC: the small borderless "WAIT" window under which the list of stored
// newer devices is built (mode 1, the exchange window opening) or rebuilt
// after a read (mode 2).  It closes itself when its one step is done.

#include <QDialog>
#include <cstdint>

class QFrame;
class QLabel;
class QTimer;

class TfCFil_NC : public QDialog {
    Q_OBJECT
public:
    explicit TfCFil_NC(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* lWait;
    QTimer* tInit;
    QTimer* tinitRS_NewC;
    QTimer* tResetFile;

    void tInitTimer();
    void tinitRS_NewCTimer();
    void tResetFileTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Runs the window modally in a mode (St().CFilMode); any other mode than 1
// and 2 has nothing to do and shows nothing.
void ShowCFil_NC(std::uint8_t mode, QWidget* owner = nullptr);

// The corrector window's page-file commands and the progress window's
// collector list, served by the device list and the page-file opener.
void RegisterDeviceListHooks();
