#pragma once
// The receive dispatcher.  The program has one port and many protocols; the
// routing flags that the open dialog raises before it sends say who owns the
// next bytes.  The flags are asked in one fixed order (the routing table in
// ReceiveDispatch.cpp) and the first that matches takes the bytes; flags of
// different families may be raised together.  The classic protocol is handled
// here; the other owners register their handlers below.

#include <QByteArray>
#include <QString>
#include <functional>

class QTimer;

// Handlers of the other owners of the port.  An owner whose flag is raised
// but who registered nothing swallows the bytes.
struct RxHandlers {
    std::function<void(const QByteArray&)> Terminal;       // modem terminal page (RxBuf untouched)
    std::function<void(const QByteArray&)> ModemLog;       // module modem-log window
    // Modbus logging controller, by ModbusCtrlMode 1..4.
    std::function<bool()> CheckModbusReply;
    std::function<bool()> CheckModbusWriteReply;
    std::function<bool()> CheckArchiveReply;
    std::function<bool()> CheckMemoryPageReply;
    std::function<void()> ModbusArchiveReady;              // stops tOutRS_SornM, starts tStepRdArc
    std::function<void()> SimReplyTimer;                   // starts tRd_RS of the SIM-number window
    std::function<void(const QByteArray&)> Module;         // module answer collector
    // Newer-device stream.
    std::function<void(const QByteArray&)> AppendStreamBytes;
    std::function<int()> StreamLength;
    std::function<bool()> StreamDebugData;                 // cbDebStreamData ticked
    std::function<void()> StartDebStreamTimer;             // tDebStreamData
    std::function<void(const QString&)> NewCorLog;         // black line of the newer-device debug log
    // Newer-device and telemechanics replies in RxBufNewC.
    std::function<bool()> CheckNcReply;                // by the kind of the last request
    std::function<bool()> CheckCoilReply;
    std::function<bool()> CheckCounterReply;
    std::function<bool()> CheckCurrentValuesReply;
    // Modems.
    std::function<void()> DispModemReinit;                 // sends the dispatcher modem's init again
    std::function<int()> ParseDispatcherModemAnswer;             // code >= 0, or -1
    std::function<void()> StartModemAnalysis;              // Timer_AnalCM unless running
    std::function<void()> WatchNoCarrier;                  // manual modem dialog, RxBuf
    std::function<void()> ManualModemAnswer;               // manual modem dialog, RxBuf
};

RxHandlers& RxHandler();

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
