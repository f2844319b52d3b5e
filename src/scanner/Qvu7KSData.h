#pragma once
// The fast data-transfer unit's side of the scanner: its own port at
// 921 000 baud, the page request with its time-out and resends, and the
// answer collection.  The step machine that drives it is PortScan's
// Qvu7KSProbeStep.

#include "scanner/ScanSerialPort.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

namespace tamlo {

class TdQVU_7KSData : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 Qvu7KSBaud = 921000;   // not 921 600: the unit's own rate
    static constexpr int QvuTries = 4;              // the first request and three resends

    explicit TdQVU_7KSData(QObject* parent = nullptr);

    // The time-out between resends, and the pause of the port between its
    // close and its reopen (the thread sleeps, nothing is processed).
    void setTimings(int timeoutMs, int reopenPauseMs);
    // The port of the probe: the text of the port box.
    void setPortName(const QString& name) { m_portName = name; }
    QString portName() const { return m_portName; }

    void ClearPortErrors() { PortErrFlags = {}; }
    bool AnyPortError() const;
    void ReopenQvu7KSPort();
    void OpenQvu7KSPort();
    void CloseQvu7KSPort();
    void SendQvu7KSRequest(bool first, const QByteArray& frame);
    void tRSV_ToutQVUTimer();
    void XComm_QVU_7KSData(const QByteArray& bytes);
    // Stops the time-out and closes the port, whatever it was doing.
    void Halt();

    ScanSerialPort XComm_QVU_7KS;
    QTimer tRSV_ToutQVU;

    // Flag 0: port absent, failed to open or to take a write; flag 1: the
    // port vanished before a send; 2 and 3 are never set.
    std::array<bool, 4> PortErrFlags{};
    std::uint16_t CurPage = 0;
    QByteArray QvuRequest;
    QByteArray QvuRxText;
    QByteArray QvuPageText;
    int QvuResendCount = 0;
    bool QvuAnswerValid = false;
    bool QvuRefused = false;

private:
    QString m_portName;
    int m_timeoutMs = 250;
    int m_reopenPauseMs = 500;
};

}  // namespace tamlo
