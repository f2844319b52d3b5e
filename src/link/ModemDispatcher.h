#pragma once
// The dispatcher's modem during scheduled polling: three sequences (call,
// stop, hang up), the command layer beneath them (one AT command, then "OK"
// or a time-out), the dial-and-connect wait and the reaction to the modem's
// answers.  Everything counts 50 ms ticks of the polling window's step timer,
// which calls DispatcherModemTimerTick() before its own polling step; tests
// call it directly.

#include "shell/ProgramState.h"

#include <QString>
#include <cstdint>
#include <functional>

class QTimer;

struct DispatcherModemState {
    int DispModemTicks = 0;             // ticks since the last reset by a sequence or command
    std::uint8_t DispSeqKind = 0;       // 0 none, 1 call, 2 stop, 3 hang up
    std::uint8_t DispSeqStep = 0;
    std::uint8_t DispPendingCmd = 0;    // 0 none, 1 initialise, 3 dial, 4 hang up, 5 escape
    std::uint8_t DispCmdPhase = 0;      // 0 send, 1 wait, 2 finish
    std::uint8_t DispCmdResult = 0;     // 0 none yet, 1 answered, 2 timed out
    int DispModemState = -1;            // code of the last confirmed answer, -1 while waiting
    std::uint8_t DispLinkState = 0;     // 1 while a call attempt is alive
    std::uint8_t DispConnectWait = 0;   // units of 10 ticks
    std::uint8_t DispEscapeWait = 10;   // units of 10 ticks
    std::uint8_t DispTriesLeft = 3;
    std::uint8_t DispSeqResult = 0;     // 0 none, 1 no modem, 2 call ended
};
DispatcherModemState& DispModem();

// The names the polling uses.
inline std::uint8_t ModemSeqSel() { return DispModem().DispSeqKind; }
inline std::uint8_t ModemSeqResult() { return DispModem().DispSeqResult; }
inline bool ModemSeqActive() { return DispModem().DispSeqKind != 0; }
// The modem is in a call (a direct line counts as connected); while false the
// receive dispatcher takes received bytes for modem answers.
inline bool& LineConnected() { return St().DispModemCall; }

// What the polling window gives the sequences.
struct DispModemHooks {
    // Directory record of the polled corrector.
    std::function<QString()> PolledTelephone;
    std::function<QString()> PolledInitString;
    std::function<QString()> PolledConnectWait;     // seconds, as the record holds them
    std::function<void(const QString&)> ShowConnectWait;   // LabeledEdit_TimeConModem
    std::function<void()> NoteConnectTime;          // the poll's connection time := now
    // "CONNECT": the connection's date and time, ConnectTries := 0, Timer_Connect.
    std::function<void()> ConnectionUp;
};
DispModemHooks& DispModemHook();

// Starts sequence 1 (call), 2 (escape, then hang up) or 3 (hang up).
void StartDispatcherModem(int kind);
// One tick of Timer_StepCh for the modem: the count, the pending command, the sequence.
void DispatcherModemTimerTick();
void DispatcherModemCommandTick();
void DispatcherModemStep();
// Logs and sends command 1 (initialise), 3 (dial), 4 (hang up) or 5 (escape).
void DispatcherModemCommand(int n);
void OnDispatcherModemResult(int code);

// Timer_AnalCM: 50 ms after an answer arrived, confirms its code.
QTimer& ModemAnalysisTimer();
void ModemAnalysisTick();
// Starts the analysis unless it is already on its way.
void StartModemAnalysis();
