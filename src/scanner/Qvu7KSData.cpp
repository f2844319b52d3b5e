#include "scanner/Qvu7KSData.h"

#include "common/Checksum.h"
#include "common/PortPresence.h"
#include "scanner/ProbeFrames.h"

#include <QThread>
#include <algorithm>

namespace tamlo {

TdQVU_7KSData::TdQVU_7KSData(QObject* parent) : QObject(parent)
{
    XComm_QVU_7KS.setBaudRate(Qvu7KSBaud);
    tRSV_ToutQVU.setInterval(500);
    connect(&tRSV_ToutQVU, &QTimer::timeout, this, &TdQVU_7KSData::tRSV_ToutQVUTimer);
    connect(&XComm_QVU_7KS, &ScanSerialPort::received, this, &TdQVU_7KSData::XComm_QVU_7KSData);
}

void TdQVU_7KSData::setTimings(int timeoutMs, int reopenPauseMs)
{
    m_timeoutMs = timeoutMs;
    m_reopenPauseMs = reopenPauseMs;
}

bool TdQVU_7KSData::AnyPortError() const
{
    return std::any_of(PortErrFlags.begin(), PortErrFlags.end(), [](bool f) { return f; });
}

void TdQVU_7KSData::ReopenQvu7KSPort()
{
    ClearPortErrors();
    if (!TestComPort(m_portName)) {
        PortErrFlags[0] = true;
        return;
    }
    CloseQvu7KSPort();
    QThread::msleep(unsigned(std::max(0, m_reopenPauseMs)));
    if (AnyPortError())
        return;
    tRSV_ToutQVU.setInterval(m_timeoutMs);
    XComm_QVU_7KS.setName(m_portName);
    OpenQvu7KSPort();
}

void TdQVU_7KSData::OpenQvu7KSPort()
{
    if (AnyPortError())
        return;
    if (!TestComPort(XComm_QVU_7KS.name()))
        PortErrFlags[0] = true;
    else if (!XComm_QVU_7KS.isOpen() && !XComm_QVU_7KS.open())
        PortErrFlags[0] = true;
}

// Only a port that is open is asked after: the port's first name is a
// placeholder that need not exist, and a port that vanished is closed too.
void TdQVU_7KSData::CloseQvu7KSPort()
{
    if (!XComm_QVU_7KS.isOpen())
        return;
    if (!TestComPort(XComm_QVU_7KS.name()))
        PortErrFlags[0] = true;
    XComm_QVU_7KS.close();
}

void TdQVU_7KSData::SendQvu7KSRequest(bool first, const QByteArray& frame)
{
    if (first)
        QvuResendCount = 0;
    QvuAnswerValid = false;
    QvuRefused = false;
    QvuRxText.clear();
    QvuPageText.clear();
    QvuRequest = AppendCrc16Inverted(frame);
    if (TestComPort(m_portName)) {
        if (!XComm_QVU_7KS.send(QvuRequest))
            PortErrFlags[0] = true;
    } else {
        XComm_QVU_7KS.close();
        PortErrFlags[1] = true;
    }
    // The time-out runs even when the first request did not go out: a port
    // that fails then ends in "not found" instead of a probe that waits for
    // ever.
    if (first)
        tRSV_ToutQVU.start();
}

void TdQVU_7KSData::tRSV_ToutQVUTimer()
{
    ++QvuResendCount;
    if (QvuResendCount < QvuTries) {
        ReopenQvu7KSPort();
        SendQvu7KSRequest(false, BuildQvu7KSRequest(CurPage));
    } else {
        tRSV_ToutQVU.stop();
    }
}

void TdQVU_7KSData::XComm_QVU_7KSData(const QByteArray& bytes)
{
    QvuRxText += bytes;
    const QvuAnswer a = CheckQvu7KSAnswer(QvuRxText);
    if (a == QvuAnswer::None)
        return;
    if (a == QvuAnswer::Refusal)
        QvuRefused = true;
    else
        QvuPageText = QvuRxText;
    QvuAnswerValid = true;
    tRSV_ToutQVU.stop();
    QvuRxText.clear();
}

void TdQVU_7KSData::Halt()
{
    tRSV_ToutQVU.stop();
    XComm_QVU_7KS.close();
}

}  // namespace tamlo
