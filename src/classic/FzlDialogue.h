#pragma once
// The exchanges of the calibration window: the permission handshakes of the
// classic and the newer correctors, the permission watch every 31 seconds,
// the newer correctors' read and write by dictionary code and the classic
// write parameter by parameter (the classic read is the corrector window's
// read kind 15).  Each timer's tick is a routine of its own; the window
// answers through FzlWindowActions.

#include "classic/FzlCoefs.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

// What the dialogue asks of its window; unset members do nothing.
struct FzlWindowActions {
    std::function<void()> showTables;                  // tables shown, filled, axes set, first curve
    std::function<void()> fillAndDraw;                 // tables filled from the words, one more curve
    std::function<void(const QString&)> closeWithError;
    std::function<void()> openAccessPassword;          // the classic access-password window
    std::function<FzlCells()> cells;                   // what the tables show now
    std::function<void(const QString&)> stateLine;     // Label_Inf1
    std::function<void(const QString&)> secondLine;    // Label_Inf2
    std::function<void(bool)> showWait;
};

// The newer permission page as the reply check leaves it.
struct FzlPermitState {
    bool PermitFlag = false;       // bit 0 of byte 33 of the last good page
    bool ReplyAccepted = false;    // an answer to the page request was taken
    std::uint32_t RegsValue = 0;   // the second 32-bit value of the register read
    QByteArray KeptReply;          // copy of the last answer, for the watch
};
FzlPermitState& FzlPermit();

// The permission page request (kind 4) and its reply check; the register
// data of the input-register answer during the handshake.
void RequestPermitPage();
bool CheckCalPermitReply();
void StoreCalRegsReply(const QByteArray& data);

class FzlDialogue : public QObject {
public:
    explicit FzlDialogue(QObject* parent = nullptr);   // becomes the one in use
    ~FzlDialogue() override;

    FzlWindowActions act;

    QTimer tContrFlC;       // 250 ms: classic handshake
    QTimer tContrFlC_New;   // 250 ms: newer handshake
    QTimer Tm_kVers;        // 1 s: the permission watch
    QTimer tContrFl;        // 50 ms: the classic watch answer
    QTimer tContrFl_New;    // 100 ms: the newer watch answer
    QTimer tRdCal;          // 50 ms: newer read
    QTimer tWrCal;          // 50 ms: newer write
    QTimer Timer_RS;        // 150 ms, once: the next classic write
    QTimer Timer_RdFzl;     // 50 ms, once: the next classic read request

    int StepC = 0, StepN = 0, RdStep = 0, WrStep = 0, Code = 0;
    bool ReadFinished = false, WriteFinished = false, FirstFill = false;
    bool Permitted = false;          // the handshake ended with permission: the watch runs
    int WatchTicks = 0, WatchWait = 0;

    // Timer_InitFZL.
    void open();
    void classicHandshakeTick();
    void newerHandshakeTick();
    void watchTick();
    void classicWatchTick();
    void newerWatchTick();
    void startNewerRead();
    void newerReadTick();
    void newerWriteTick();
    // "ЧТЕНИЕ" and "ЗАПИСЬ": false, after its message, when refused.
    void read();
    bool write();
    // WriteFzlCoefClassic for ParIndex, and Timer_RS.
    void writeClassicCoef();
    void classicWriteAckTick();
    // The window closes: every timer stops, the routing lets go.
    void close();

private:
    bool m_inRequest = false;   // a dictionary request's dialog is open: ticks wait
    FzlCells m_writeCells;      // the cells as they were checked when the write began
    QByteArray m_writeNumber;   // the corrector number shown then: the read that starts the write clears it
    void stopAll();
    void restartWatch();
    bool requestEndedUnanswered() const;
    void sendRaw(const QByteArray& frame);
};
// The dialogue of the open calibration window; nullptr when none is open.
FzlDialogue* FzlActive();

// Registers the link's calibration hooks (next request, read done, write
// acknowledged, read failed) with the dialogue in use.
void RegisterFzlLinkHooks();
void UnregisterFzlLinkHooks();
