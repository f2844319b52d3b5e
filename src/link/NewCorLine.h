#pragma once
// The line of the newer correctors, the telemechanics devices, the Modbus
// logging controller and the communication module: opening and closing it,
// one request of one of four kinds, its repeats with the wake-up burst on a
// cable line, the reply time-outs, the head-page read and the archive-area
// table.  The replies are collected by the receive dispatcher and judged by
// the reply check of the newer-device unit, which sets NewCReplyOk and stops
// NewCorrReplyTimer().

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QTimer;

// Request kinds.
namespace NcReq {
enum : std::uint8_t { Page = 1, Modbus = 2, Stream = 3, Framed = 4 };
}

// The exchange state of the newer devices, shared with their step machines.
struct NewCorLineState {
    std::uint8_t NewCReqKind = 0;
    QByteArray NewCRequestFrame;      // as last sent, trailer included; repeats send it unchanged
    std::uint8_t QvuTimeouts = 0;     // reply time-outs since the last new request
    int NewCReqCount = 0;             // requests sent, repeats included
    int RsRepeatLimit = 0;            // repeat count of the settings when the line was opened
    // [0] the line or the transfer unit's port failed to open; [1] the port was
    // missing (or would not open) at a send; [2], [3] tested, never set.
    std::array<bool, 4> PortErrFlags{};
    bool NewCReplyOk = false;         // a complete reply of one of the page forms arrived
    bool PageRefused = false;
    bool PageNoData = false;          // the reply was the page of 0xFF bytes
    QByteArray RxDataNewC;            // the last accepted page
    std::uint8_t MbAddr = 0, MbFunc = 0;   // of the Modbus request in flight
    std::uint16_t EEpErrCount = 0;    // repeats since the read began
    std::uint16_t CurPage = 0;
    bool ExchDone = false;            // the running read loop ends
    int NcStep = 0;
    bool SpPWriteDone = false;        // the one-command window of the parameter table may close
    // The request in flight goes out once: its reply time-out gives up at once.
    bool SingleSend = false;
    // A step machine reports the exhausted repeats itself, so the reply
    // timer gives up without its own warning.
    bool QuietGiveUp = false;
    std::uint8_t PageFileTries = 0;   // failed openings of the page file in this read
    int ReplyTimeoutMs = 2000;        // the reply time-out of the settings when the line was opened
    int RequestSends = 0;             // sends of the request in flight, repeats included
    int WaitRestarts = 0;             // the reply wait began again on arriving bytes
    // The request goes out once the replies to the one before have passed;
    // they may take up to HoldLimitMs.
    bool SendHeld = false;
    int HoldLimitMs = 0;
    // The last reply could be the start of a longer one (four 0xFF bytes
    // taken as a refusal): the rest may still come.
    bool ReplyMayGoOn = false;
};

NewCorLineState& NcLine();
// The names the newer-device units give the same variables.
inline QByteArray& LastRequestNewC() { return NcLine().NewCRequestFrame; }
inline int& NcRequestCount() { return NcLine().NewCReqCount; }

void ClearPortErrors();
bool AnyPortError();

// The waits of the line, in ms; tests shorten them.
struct NcLineDelays {
    int wakeUpWait = 500;     // after the wake-up burst
    int beforeOpen = 300;
    int afterOpen = 200;
    int afterClose = 500;
};
NcLineDelays& NcDelays();

// 32 x 0x55: wakes a device that sleeps on a cable line.
inline const QByteArray kWakeUpBurst(32, 'U');
// Sends the burst, shows it in the exchange monitor and waits.
void SendWakeUpBurst();

// Closes the line, applies the newer-device settings (speed, repeats, reply
// time-out, port), opens it and, on a cable line, wakes the device.
bool OpenCorrLine();
// Opens the port named in the active component.  A line already open is
// used as it is.
bool InitCorrPort(bool showError);
void CloseCorrPort();

// One request.  Kinds 1 and 4 get the complemented CRC trailer when new; a
// Modbus frame (2) carries its own CRC; a stream frame (3) goes as it is.  A
// repeat (newRequest false) sends the frame it is given unchanged.
void SendCorrRequest(bool newRequest, std::uint8_t kind, const QByteArray& frame);

// The two bytes of a page request: page OR 0x8000, high byte first.
QByteArray PageRequest(std::uint16_t page);

// A page reply (and the no-data page) is 528 bytes on the wire.
inline constexpr int kNcPageReplyBytes = 528;

// tRSV_ToutC: the reply time-out of the line, periodic while repeats go on.
// A request's wait is the time its longest reply takes on the wire at the
// line's speed plus the time-out of the settings.
QTimer& NewCorrReplyTimer();
// Bytes of a reply to the request in flight have come and `missing` more may
// follow: the wait runs from now, as long as they take plus the time-out.
void ExtendNewCorrReplyWait(int missing);
// Bytes that came while a request is held back belong to the one before: true
// when they are to be dropped (the request then waits for the line to be quiet again).
bool NcLineDropsHeldArrival();
void NewCorrReplyTimeout();
// Sends allowed for the request in flight.
int NewCorrSendLimit();
// tRSV_ToutQVU: the reply time-out of the serial transfer unit (250 ms).
QTimer& QvuReplyTimer();
void QvuReplyTimeout();

// One step of the head-page read (pages 0..4 into the page file, then shown).
void ReadProgParamsStep();
// Steps of the head read the window's loop may look at.
namespace HeadStep {
enum : int { PortError = 30, FileError = 31, Done = 60 };
}
// Failed openings of the page file after which a read gives up.
inline constexpr int kPageFileTries = 3;
// The step machines' give-up: as many time-outs as the reply timer allows.
bool NewCorrRepeatsExhausted();

// The archive-area table of the newer correctors' memory image: entry 0 the
// passport page, entries 1..12 the areas.
struct NcArea {
    std::uint16_t firstPage, recordSize, records, pages, recordsPerPage, fields, areaId, kind;
};
extern const std::array<NcArea, 13> NcAreaTable;
// Position 0..11 (counted from entry 1) of the first area with that id; -1 when none.
int AreaOfId(int id);

// Services of the newer-device unit and its windows that the line calls.
struct NewCorHooks {
    std::function<void(const QString&)> NewCorTxLog;            // purple line of the debug log
    std::function<void(int kind, const QString&)> AddDebugLine;  // 2 red
    // Serial transfer unit, after a reply time-out.
    std::function<void()> ReopenQvuPort;
    std::function<void()> RepeatQvuRequest;                      // request for CurPage, not new
    // Head read.
    std::function<void()> DecodePassportReply;   // passport and its words from RxDataNewC, logged
    std::function<bool()> OpenOrCreatePageFile;
    std::function<void(const QByteArray&)> WriteCurrentPage;
    std::function<void()> ClosePageFile;
    std::function<void()> ClearParamTexts;
    std::function<bool()> OpenDevicePageFile;    // prefix + serial of the passport
    std::function<bool(int page)> ReadPage;      // true when the page read is valid
    std::function<void(int page)> ShowHeadPage; // 0 passport, 4 current values, 1 parameters, 2 EIC
    std::function<void()> HideEic;
    std::function<void()> StopProgressTimer;     // tBar_RdCorr
    std::function<bool()> MoreArchiveKinds;      // further kinds are selected for reading
    std::function<void()> CloseLastQuizFile;
    std::function<void()> PageFileError;         // the page file cannot be opened or created
};
NewCorHooks& NcHook();
