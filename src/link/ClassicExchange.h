#pragma once
// The classic request in flight: sending, the reply timer with its repeats,
// the reply check, the status-bit messages and the pending read of the read
// window.  One request at a time; its state lives in the program-wide state
// (ReqCmd, ReqBlock, ReqCount, ReqBlocksLeft, ReqWriteData, ReplyWait,
// ReplyLen, LastRequest, RxBuf, RxData).

#include <QByteArray>
#include <QString>
#include <cstdint>

class QTimer;

struct ReadRequest {
    std::uint8_t kind = 0;        // ReqKind
    std::uint8_t start = 0;       // command, first page or first parameter
    std::uint8_t count = 0;       // data bytes wanted; 0 means 256
    int retries = 1;              // sends allowed
    std::uint16_t blocksLeft = 0; // further blocks after this one
};

struct WriteRequest {
    std::uint8_t kind = 0x80;
    std::uint8_t command = 0;
    QByteArray data;              // at most kMaxWriteData bytes
    int retries = 1;
    std::uint16_t blocksLeft = 0;
};

void SendReadRequest(const ReadRequest& r);
// False, with nothing sent and the request in flight unchanged, when the data
// does not fit a write frame.
bool SendWriteRequest(const WriteRequest& w);
void SendFrame(const QByteArray& frame);

// Checks RxBuf once it holds ReplyLen bytes or more; a good reply leaves its
// payload in RxData.  Errors go to the exchange monitor.
bool CheckReply();
// The message of a refused reply's status byte: a warning box, or the polling
// log while a poll runs (which then ends that corrector's poll).
void ReplyStatusError(const QByteArray& reply);
// One expiry of the reply timer.
void ReplyTimerTick();
// Starts the read the read window left pending (ReadCmdPending), then clears it.
void RunPendingRequest();
void ClearReadTasks();

// Timer1: the reply timer, interval from the read time-out of the link
// settings; an interval of 0 means the reply is awaited without limit.
QTimer& ReplyTimer();
void StartReplyTimer();

// A warning that goes to a box outside polling; during a poll it becomes the
// poll error, goes to the polling log in red and ends the corrector's poll.
void ExchangeWarning(const QString& text);
