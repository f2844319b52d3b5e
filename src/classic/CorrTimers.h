#pragma once
// The corrector window's timers that other units start: the reads without
// identification (kinds 11..16) and the meter-coefficient read loop, the
// windows opened after the handler that asked for them has returned, the
// errors of the newer correctors' parameter exchange and the countdown of a
// modem stop.  Each tick is a routine of its own here, so that tests run it
// without the window; the window makes the one CorrTimers in use as its
// child, as it does with the modem's timers (link/ModemLine.h).

#include "classic/CorrectHooks.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

// The meter-coefficient (K-300) and calibration windows as far as the
// corrector window's reads drive them.  Unset members do nothing.
struct CoefWindowHooks {
    std::function<void(bool shown)> showWait;             // the wait panel
    std::function<void(const QString& text)> stateLine;   // K-300 Label2, calibration Label_Inf1
    std::function<void(const QString& text)> secondLine;  // calibration Label_Inf2
    std::function<void()> readDone;                       // the tables from the words read
    std::function<void()> startWrite;                     // the window's own write sequence
};
CoefWindowHooks& K300Window();
CoefWindowHooks& FzlWindow();

// Device command of a coefficient parameter: 145..152 the meter constants
// (0xC1..0xC8), 157..184 the Ref/Kq pairs (0xD0..0xEB); 0 for any other.
std::uint8_t CoefDeviceCode(int n);
// The read request of coefficient parameter n, with the configured repeats.
void SendCoefRead(int n);

class CorrTimers : public QObject {
public:
    explicit CorrTimers(QObject* parent = nullptr);   // becomes the one in use
    ~CorrTimers() override;

    QTimer tRdK300;          // 50 ms: the next meter coefficient
    QTimer Timer_StartQVU;   // 50 ms: the serial transfer unit's window
    QTimer tStartRegCalQ;    // 250 ms: the calibration window
    QTimer tOpenFilePrb;     // 250 ms: the newer corrector's page file into the window
    QTimer tRdSpecParam;     // 250 ms: the dictionary parameter read again
    QTimer tErrRS_MB;        // 100 ms: a Modbus error answer
    QTimer tNoNumCorr;       // 100 ms: another corrector answered
    QTimer tStopMod;         // 1000 ms, periodic: the modem-stop countdown
};
CorrTimers& CorrTimer();

// Timer_rdParCor: the read of ReadKind 11..16 that needs no identification.
void ReadParCorTick();
// tRdK300: the next meter-coefficient request, or the end of the read.
void K300ReadTick();
// tOpenFilePrb.
void OpenPageFileTick();
// tErrRS_MB: the running step machines end and the error is shown.
void ModbusErrorTick();
QString ModbusErrorText(const ModbusErrorInfo& e);
// tStopMod: one second of the modem stop.
void ModemStopTick();
// The starters of a modem stop: ModRepeat seconds, counted down once a second.
void StartModemStopCountdown(int seconds);

// The link's hooks of the coefficient reads: each answer's word kept, the
// next meter-coefficient request armed.
void RegisterCorrTimerHooks();
void UnregisterCorrTimerHooks();
