#pragma once
// The receive dispatcher.  The program has one port and many protocols; the
// routing flags that the open dialog raises before it sends say who owns the
// next bytes.  The flags are asked in one fixed order (the routing table in
// ReceiveDispatch.cpp) and the first that matches takes the bytes; flags of
// different families may be raised together.  The classic protocol is handled
// here; the other owners register their handlers below.

#include <QByteArray>
#include <functional>

// Handlers of the other owners of the port.  An owner whose flag is raised
// but who registered nothing swallows the bytes.
struct RxHandlers {
    std::function<void(const QByteArray&)> terminal;       // modem terminal page (RxBuf untouched)
    std::function<void(const QByteArray&)> modemLog;       // module modem-log window
    std::function<bool(int mode)> modbusReplyCheck;        // controller reply check by ModbusCtrlMode
    std::function<void()> modbusArchiveReady;              // stops tOutRS_SornM, starts tStepRdArc
    std::function<void()> simReplyTimer;                   // starts tRd_RS of the SIM-number window
    std::function<void(const QByteArray&)> module;         // module answer collector
    // Newer-device stream.
    std::function<void(const QByteArray&)> appendStreamBytes;
    std::function<int()> streamLength;
    std::function<bool()> streamDebugData;                 // cbDebStreamData ticked
    std::function<void()> startDebStreamTimer;             // tDebStreamData
    std::function<void(const QString&)> newCorLog;         // black line of the newer-device debug log
    // Newer-device and telemechanics replies in RxBufNewC.
    std::function<bool()> newCorReplyCheck;                // by the kind of the last request
    std::function<bool()> tmCoilReplyCheck;
    std::function<bool()> tmCounterReplyCheck;
    std::function<bool()> tmCurrentReplyCheck;
    // Modems.
    std::function<void()> dispModemReinit;                 // sends the dispatcher modem's init again
    std::function<int()> parseDispModemAnswer;             // code >= 0, or -1
    std::function<void()> startModemAnalysis;              // Timer_AnalCM unless running
    std::function<void()> watchNoCarrier;                  // manual modem dialog, RxBuf
    std::function<void()> manualModemAnswer;               // manual modem dialog, RxBuf
};

RxHandlers& rxHandlers();

void ReceiveDispatch(const QByteArray& bytes);

// How many leading bytes of RxBuf agree with the alarm notice (0..6).
int MatchAlarmNotice();
// The new parameter block (RxData) agrees with the previous read (ParBlockRaw),
// leaving out the words that change by themselves.
bool ParamPagesAgree();
// Follow-up of an acknowledged parameter write (Timer3, once).
void AfterParamWrite();
// Timer3: 700 ms, single shot, runs AfterParamWrite.
QTimer& ParamWriteTimer();
