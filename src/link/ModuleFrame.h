#pragma once
// The communication module's own framed protocol: one request at a time with
// a 32-byte head (tag, length, the module's four echo fields, command), an
// optional payload and a CRC-16/MODBUS trailer, low byte first; the answer
// has the same layout under the tag 0x96 "QNS".  The echo fields belong to
// the module: whatever the last accepted answer carried goes back in every
// following head, except in the start and modem-stop commands.
//
// The answer collector takes the bytes from the receive dispatcher while
// RxToModule is raised, checks the answer and wakes the window waiting for
// it through the module hooks below.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QTimer;

namespace ModCmd {
enum : std::uint8_t {
    ModemLog = 101, ConfirmRestart = 107, Restart = 113, TelemetryToServer = 122, Flags = 132,
    Telemetry = 133, Cmd141 = 141, Ident = 155, FlowSettings = 175, SimNumber = 186,
    PortSpeeds = 193, PassWrQuery = 195, Start = 200, Unlock = 202, WritePage = 203,
    ReadPage = 204, ModemStop = 207,
};
}

// Sizes of the head fields; field n starts at the sum of entries 0..n
// (entry 0 is the base position 1).
inline constexpr std::array<std::uint8_t, 12> ModHeadFieldSizes = {1, 4, 2, 2, 1, 4, 1, 1, 8, 4, 4, 1};
// 1-based position of head field n (0..11).
std::uint8_t ModuleFieldPos(int n);

inline constexpr int ModHeadSize = 32;
inline constexpr int ModMinFrame = 34;   // head and CRC, no payload
inline const QByteArray ModRequestTag = QByteArrayLiteral("iQNS");
inline const QByteArray ModAnswerTag = QByteArrayLiteral("\x96QNS");

// The 32-byte head with a zero length field; the echo fields of St(), zero
// for the start and modem-stop commands.
QByteArray BuildModuleHead(std::uint8_t code);
// The payload of the command from the program's state; `block` is the one a
// window built for 175 and 193.  Empty for codes without payload.
QByteArray ModulePayload(std::uint8_t code, const QByteArray& block = {});
// Head, payload, length and CRC.  Empty when the command cannot be built:
// 113 without the maker's guard byte, 202 without the maker's check rule.
QByteArray BuildModuleFrame(std::uint8_t code, const QByteArray& block = {});

// Builds and sends one request, arms the resend timer and logs the frame.
// False when nothing was sent: the frame could not be built (the user is told)
// or the port refused it.
bool SendModuleCommand(std::uint8_t code, const QByteArray& block = {});
// Hands the frame to the port and arms the resend timer.  A refusal shows the
// port error and ends the request as unanswered.
bool SendQnsFrame(const QByteArray& frame);

// tRePeatRS: one shot, re-armed by every send.
QTimer& ModResendTimer();
void ModResendTimeout();
// The resend period: 7 s over a modem, 0.7 s on a cable, 1 s while the
// modem-control window is open.
int ModResendIntervalMs();

// The receive dispatcher's handler while RxToModule is raised.
void CollectModuleAnswer(const QByteArray& chunk);
// ModRxBuf is exactly one valid answer: its fields are taken.
bool CheckModuleAnswer();
// Registers the collector with the receive dispatcher.
void InstallModuleHandlers();

// Windows that wait for module answers, and the version gates of the windows
// that own them.  Unregistered hooks do nothing (gates answer false).
struct ModuleHooks {
    // Flags and telemetry window.
    std::function<void()> DecodeFlagAnswer;
    std::function<void()> DecodeTelemetryAnswer;
    std::function<void()> SetFlagRows;                 // before the flags request
    std::function<void(std::uint32_t)> ShowPhoneNumber;   // stNumPhone
    std::function<void()> StartTaskArchive;            // tStartTask
    // Module window.
    std::function<void()> StartFlowSettings;           // tStartFlouT
    std::function<void()> StartCsdGprsTable;           // tStartCSD_GPRS
    // Flow-computer settings window.
    std::function<void()> FlowVersionTimer;            // tVers_Tixa
    std::function<void()> FlowWriteTimer;              // tWrPar
    std::function<void()> FlowPageTimer;               // tRdEEx
    // Task-execution archive.
    std::function<void()> TaskVersionTimer;            // tVersTIXA
    std::function<void()> TaskPageRead;                // PrBar_Rd step, tRdEEx_Task
    std::function<void()> TaskWriteProgress;           // a resend steps the write bar
    // Port-speed window: its acknowledge flag.
    std::function<void()> PortSpeedAck;
    // Read/write progress window running a job: tStepCom.
    std::function<void()> WrRdStepTimer;
    // Modem-control window: its log (kind 2 black, 3 done, 4 version), the
    // step progress bar and the monitor timer tStepContrMod.
    std::function<void(int kind, const QString& text)> ModemControlLog;
    std::function<void()> ShowStepProgress;
    std::function<void()> StartModemMonitor;
};
ModuleHooks& ModHook();
