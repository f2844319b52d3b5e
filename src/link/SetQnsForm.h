#pragma once
// The polling window TfSetQNS ("ОПРОС"): runs one request sequence of the
// communication module and shows its name and progress.  F10 or Space stops
// it.  Kinds that lead to another window end with the answers still routed
// to the module; that window takes the routing over.

#include "link/ModuleSequence.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;
class QTimer;

class TfSetQNS : public QDialog {
    Q_OBJECT
public:
    explicit TfSetQNS(std::uint8_t kind, QWidget* parent = nullptr);
    ~TfSetQNS() override;

    QLabel* lReg;
    QProgressBar* BarP_StepSetQNS;
    QLabel* Label2;
    QTimer* tInit;
    QTimer* tStep;           // the kind's step timer, named after it
    int StopKey = 0;         // the key that stopped the sequence, 0 when none

    ModuleSequence& sequence() { return m_seq; }

    void tInitTimer();
    void StepTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    ModuleSequence m_seq;
    bool m_handedOver = false;
};

// Runs sequence `kind` in the polling window, modally.
void ShowSetQNS(std::uint8_t kind, QWidget* owner = nullptr);
// Closes the active port and stops the module's modem for a while.
void StopModuleModem();
