#pragma once
// The one-command dialog TWrRd_SpP: a small borderless window that shows which
// parameter is read or written while the exchange runs, closes itself when the
// exchange ends, and stops on F10, Space or its stop button after asking.  For
// a newer corrector its timers drive the dictionary read or write, with a
// contact read and a wake-up burst before a password.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TWrRd_SpP : public QDialog {
    Q_OBJECT
public:
    explicit TWrRd_SpP(QWidget* parent = nullptr);

    QLabel* Label1;              // what is read or written
    QLabel* Label2;              // the stop keys
    QProgressBar* ProgressBar1;
    QPushButton* sbExit;         // stop, after asking

    QTimer* tInit;           // 50 ms, once: captions; a newer corrector's first request
    QTimer* tContrVers;      // 50 ms: waits for the contact read before a password
    QTimer* tSetPass;        // 100 ms, once: wake-up burst and the password write
    QTimer* tPass;           // 5000 ms, once: the password write went unanswered
    QTimer* tContrCom_MB;    // 100 ms: closes once the newer corrector answered
    QTimer* tStep;           // 500 ms: steps the progress bar
    QTimer* tCloseF;         // 400 ms, once: the classic exchange ended

    void tInitTimer();
    void tContrVersTimer();
    void tSetPassTimer();
    void tPassTimer();
    void tContrCom_MBTimer();
    void tCloseFTimer();
    // F10, Space and the stop button: asks, and on Yes stops the exchange.
    void askStop();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_keptCode = 0;   // the password code while the contact read runs
};

// The dialog as the one-parameter logic shows and closes it.
void InstallParamCmdDialog();
// The dialog on the screen, nullptr when none.
TWrRd_SpP* ParamCmdDialogShown();
