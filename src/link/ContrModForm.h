#pragma once
// The modem-control window "Контроль работы модема": switches the module's
// modem log on, has the module connect to its server, and follows the AT
// dialogue of its GSM modem until the connection closes or fails, switching
// the log off again.  The recognising is ModemLogScan's.

#include "link/ModemLogScan.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTextEdit;
class QTimer;

class TfContrMod : public QDialog {
    Q_OBJECT
public:
    explicit TfContrMod(QWidget* parent = nullptr);
    ~TfContrMod() override;

    QTextEdit* reWinContrMod;
    QProgressBar* prStepProgr;
    QLabel* lTM_Contr;
    QLabel* lErr;
    QLabel* Label1;
    QLabel* lStop;
    QTimer* tInit;
    QTimer* tStepContrMod;
    QTimer* tTM_Contr;

    ModemLogScan& scanner() { return m_scan; }

    void tInitTimer();
    void tStepContrModTimer();
    void tTM_ContrTimer();
    void AppendModemLog(const QByteArray& chunk);
    void AddContrModLine(int kind, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    // The monitor has ended: the log goes off when it is on.
    void endMonitor();
    void showTimes();

    ModemLogScan m_scan;
    int m_seconds = 0;
    bool m_closing = false;
};

// Opens the window modally over the owner (the active window when none).
void ShowContrMod(QWidget* owner = nullptr);
// The receive dispatcher's handler while RxToModemLog is raised: the chunk
// goes to the open window, if any.
void AppendModemLog(const QByteArray& chunk);
