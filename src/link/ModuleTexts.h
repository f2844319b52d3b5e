#pragma once
// Texts of the communication-module polling window and its sequences.

#include <QString>
#include <array>

// Triples (Ukrainian, Russian, English); rows k below.
extern const std::array<const char*, 45> SetQnsTexts;
namespace SetQnsRow {
enum : int {
    StopHint = 0, ExchangeError = 3, RestartError = 6, VersionError = 9, TelemetryJobSet = 12,
    RestartDone = 15, TelemetryToServer = 18, TelemetryRequest = 21, FlagRequest = 24, Restart = 27,
    VersionControl = 30, TemporaryStop = 33, WriteSim = 36, StopModem = 39, Caption = 42,
};
}
QString SetQnsText(int k);

enum class ModMsg {
    SimNotSupported,      // the module's software cannot write the SIM number
    FlowVersionError,     // version message of the flow-computer and permission-table kinds
    FlowExchangeError,    // exchange error of those kinds
    Err,                  // "Err!!! " of the modem-control kinds
    NoGuardByte,          // the restart command needs the maker's data file
    NoUnlockBlock,        // the unlock request needs the maker's check rule
    Done,                 // modem-control log: done (Russian only)
    VersionPrefix,        // modem-control log: before the identification text
    LogOnCaption,         // modem-control log: before the log-on request
    TelemetryStart,       // modem-control log: before the telemetry job
    BrokenUnlockLine,     // the maker's check rule line does not read; the line follows
};
QString ModText(ModMsg msg);

// Texts of the flags and telemetry window, triples; rows k below.
extern const std::array<const char*, 45> ModTexts;
namespace ModTextRow {
enum : int {
    ParamName = 0, Command = 3, Meaning = 6, RestartJob = 9, WriteBanned = 12, WriteAllowed = 15,
    TelemetryJob = 18, DirectOnly = 21, ModemControl = 24, PhoneNumber = 27, Flags = 30,
    Telemetry = 33, Execute = 36, Continue = 39, Caption = 42,
};
}
QString ModTextK(int k);
// Names of the flag rows 1-22 and the telemetry rows 1-17, triples.
extern const std::array<const char*, 66> FlagRowTexts;
extern const std::array<const char*, 51> TelemetryRowTexts;
// The window's tool buttons in their order: caption triples and hint triples.
inline constexpr int DiagButtonCount = 8;
extern const std::array<const char*, 3 * DiagButtonCount> DiagButtonTexts;
extern const std::array<const char*, 3 * DiagButtonCount> DiagHintTexts;
// The write-permission query went unanswered.
QString PassWrNoAnswerText();
