#pragma once
// A dial-up or GSM modem on the link port: sending its commands, the idle
// count that drops a connection nobody uses, the hang-up sequence and the
// "NO CARRIER" watch.  The corrector window and the newer-device window show
// the state of the line through ModemHook().

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct ModemLineState {
    QByteArray DialString;    // last dial command; modems echo it
    bool ModemHungUp = false; // "+++" went out, "ATH0" is still due
};
ModemLineState& ModemLine();

struct ModemHooks {
    // Corrector window: the "connected" label with its blink timer (Timer_LineYes).
    std::function<void(const QString&)> ShowModemConnected;
    std::function<void()> HideModemConnected;
    std::function<void()> ShowHangupItem;        // menu item "СБРОС МОД"
    // Newer-device window, while it is open.
    std::function<void(const QString&)> NewCShowConnected;   // its blink timer and telemetry label
    std::function<void(const QString&)> NewCIdleText;        // its idle-seconds field
    // The link settings window, captions refreshed, shown modally.
    std::function<void()> ShowLinkSettings;
};
ModemHooks& ModemHook();

// Sends bytes to the modem unless the exchange was abandoned; a missing port
// or a failed write abandons it.
void SendModemText(const QByteArray& bytes);
// "+++" goes as it is; any other command gets CR when addCR.
void SendModemCommand(const QString& text, bool addCR);

// Drops the line: "+++", 1.5 s, "ATH0" CR, 1.5 s, the port set up again.
void HangUpModem();
// A "NO CARRIER" in RxBuf while a connection is up: the line is down.
void WatchNoCarrier();

// Timer_ConnectModOff: one tick a second counts ModemHangupTicks down and
// hangs up at 0.
QTimer& ModemIdleTimer();
void ModemIdleTick();

// The two timers of the corrector window that the modem code runs: the dial
// after the initialisation command (Timer_InitModem, 1500 ms, once) and the
// hang-up sequence (Timer1, 1500 ms, two ticks).  The corrector window makes
// one as its child; until it does, one lives under the application.
class CorrModemTimers : public QObject {
public:
    explicit CorrModemTimers(QObject* parent = nullptr);   // becomes the one in use
    ~CorrModemTimers() override;
    QTimer Timer_InitModem;
    QTimer Timer1;
};
CorrModemTimers& CorrModemTimer();
void HangUpTick();   // one tick of Timer1

// Routes the modem answers and the terminal bytes of the receive dispatcher
// to their handlers, and the exchange-state reset's modem indication here.
void InstallModemHandlers();
