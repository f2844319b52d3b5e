/*
 * Finds the COM ports that exist and asks them in turn for a device of the chosen kind. Start
 * leads through tStart to the presence pass, which fills ScanPortTable one number per tick.
 * tK_Tamlo then opens the next present port, and TkWrRd_Tamlo drives the probe held in ProbeState,
 * while the receive handler judges the bytes and raises AnswerSeen. A probe without an answer
 * hands control back to tK_Tamlo. The Qvu7KS kind skips the presence pass and probes its named
 * port through dQVU_7KSData.
 */
#include "scanner/PortScan.h"

#include "common/PortPresence.h"
#include "common/Wait.h"
#include "scanner/ProbeFrames.h"
#include "scanner/ScannerTexts.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

namespace tamlo {

namespace {
// ScanPortTable has one element more, so a COM number is its own index and element 0 stays unused.
constexpr int kTableSize = 100;
constexpr std::int32_t kAdapterBaud = 115200;

QString comText(int n) { return QStringLiteral("COM") + QString::number(n); }
}  // namespace

PortScan::PortScan(QObject* parent) : QObject(parent)
{
    connect(&tBar_COM, &QTimer::timeout, this, &PortScan::progressTick);
    connect(&tStart, &QTimer::timeout, this, &PortScan::tStartTimer);
    connect(&tStep_kRS, &QTimer::timeout, this, &PortScan::ScanPresenceStep);
    connect(&tK_Tamlo, &QTimer::timeout, this, &PortScan::ScanNextPortStep);
    connect(&TkWrRd_Tamlo, &QTimer::timeout, this, &PortScan::TkWrRd_TamloTimer);
    connect(&BComPort_Cont, &ScanSerialPort::received, this, &PortScan::BComPort_ContRxChar);
    setTimings(ScanTimings{});
}

void PortScan::setTimings(const ScanTimings& t)
{
    m_timings = t;
    tBar_COM.setInterval(t.barMs);
    // These timers repeat. The handlers of the first two and of tStart stop them on entry, while
    // TkWrRd_Tamlo goes on ticking until the probe reaches an end.
    for (QTimer* timer : {&tStep_kRS, &tK_Tamlo, &TkWrRd_Tamlo, &tStart})
        timer->setInterval(t.stepMs);
    dQVU_7KSData.setTimings(t.qvuTimeoutMs, t.qvuReopenPauseMs);
}

void PortScan::ReadPortLimit()
{
    ReadMaxComPort();
    m_st.ScanPortLimit = St().MaxComPort;
}

QStringList PortScan::FillPortList()
{
    QStringList names;
    for (int n = 1; n <= kTableSize; ++n)
        if (TestComPort(comText(n)))
            names << comText(n);
    return names;
}

void PortScan::LogKey(int key, int colour, const QString& tail)
{
    LogLine(Tx(ScannerTexts, key) + tail, colour);
}

QString PortScan::comName() const { return comText(m_st.ScanPort); }

void PortScan::ScanProgressOn()
{
    tBar_COM.start();
    emit progressShown(true);
}

void PortScan::ScanProgressOff()
{
    tBar_COM.stop();
    emit progressShown(false);
}

void PortScan::Start()
{
    LogKey(ScanRow::ScanStarted, LogBlack);
    // This kind has its port named by the user, so it goes straight to the first probe state.
    // Without a name nothing is started.
    if (m_kind == ScanKind::Qvu7KS) {
        if (dQVU_7KSData.portName().isEmpty()) {
            LogKey(ScanRow::NoQvuPort, LogRed);
            return;
        }
        m_st.ProbeState = 1;
        TkWrRd_Tamlo.start();
        return;
    }
    tStart.start();
}

void PortScan::StopTimers()
{
    // A step waiting in DelayMs cannot be ended by stopping timers; it sees the changed count when
    // it wakes and gives up.
    ++m_stops;
    for (QTimer* timer : {&tStep_kRS, &tK_Tamlo, &TkWrRd_Tamlo, &tStart, &tBar_COM})
        timer->stop();
}

void PortScan::Stop()
{
    LogKey(ScanRow::ScanStopped, LogRed);
    StopTimers();
    BComPort_Cont.close();
    // The fast unit has a resend timer of its own that StopTimers does not touch; left running, it
    // would open the port again.
    dQVU_7KSData.Halt();
}

void PortScan::tStartTimer()
{
    tStart.stop();
    ScanProgressOn();
    m_st.ScanPort = 1;
    // MarkPortPresence only ever sets entries, so ports of an earlier pass must be cleared here.
    m_st.ScanPortTable.fill(false);
    tStep_kRS.start();
}

bool PortScan::MarkPortPresence(int n)
{
    const bool present = TestComPort(comText(n));
    if (present)
        m_st.ScanPortTable[n] = true;
    return present;
}

// Tests one COM number per tick, so the event loop keeps running between ports. When the limit is
// reached, it sets the baud rate and starts the walk over the ports found.
void PortScan::ScanPresenceStep()
{
    tStep_kRS.stop();
    if (m_st.ScanPort < m_st.ScanPortLimit) {
        if (MarkPortPresence(m_st.ScanPort))
            LogLine(comName(), LogBlack);
        ++m_st.ScanPort;
        tStep_kRS.start();
        return;
    }
    SetPortBaud();
    // Indexed by the value of ScanKind, as is the table in TkWrRd_TamloTimer: a new kind needs an
    // entry at the same place in both.
    static constexpr int passKeys[] = {ScanRow::PassModem, ScanRow::PassCorrector, ScanRow::PassAdapter,
                                       ScanRow::PassQvu7KS};
    LogKey(passKeys[int(m_kind)], LogGreen);
    tK_Tamlo.start();
}

void PortScan::SetPortBaud()
{
    // NextPresentPort searches from ScanPort + 1, so 0 makes the walk begin at COM1.
    m_st.ScanPort = 0;
    if (m_kind == ScanKind::Adapter) {
        BComPort_Cont.setBaudRate(kAdapterBaud);
    } else if (m_kind != ScanKind::Qvu7KS) {
        // A text that is not a known rate leaves the port at the rate it already has.
        if (const std::optional<std::int32_t> rate = BaudFromText(m_baudText))
            BComPort_Cont.setBaudRate(*rate);
    }
}

// Returns the first present number after ScanPort, or 0 when none is left. With ScanPort 3 and
// ports 3 and 7 present it gives 7, and from 7 it gives 0. The upper bound keeps the index inside
// the table, since the 8-bit limit could reach 255.
int PortScan::NextPresentPort() const
{
    const int last = std::min<int>(m_st.ScanPortLimit, kTableSize);
    for (int n = m_st.ScanPort + 1; n <= last; ++n)
        if (m_st.ScanPortTable[n])
            return n;
    return 0;
}

void PortScan::ScanNextPortStep()
{
    tK_Tamlo.stop();
    const int next = NextPresentPort();
    if (next == 0) {
        ScanProgressOff();
        LogKey(ScanRow::ScanStopped, LogBlack);
        return;
    }
    m_st.ScanPort = std::uint8_t(next);
    if (m_kind == ScanKind::Qvu7KS) {
        TkWrRd_Tamlo.start();
        return;
    }
    BComPort_Cont.setName(comName());
    TkWrRd_Tamlo.stop();
    // No probe has a branch for state 0, so a tick in this state would do nothing while the port
    // is being prepared.
    m_st.ProbeState = 0;
    // Events run during the wait, so the user may press stop in it. The count taken before is
    // compared afterwards; a difference means the port must not be opened.
    const quint32 stops = m_stops;
    DelayMs(m_timings.openPauseMs);
    if (stops != m_stops)
        return;
    if (OpenScanPort()) {
        // Opening an adapter's port waits for the DTR pulse, so a stop can arrive there as well.
        // The port is then closed and no probe begins.
        if (stops != m_stops) {
            BComPort_Cont.close();
            return;
        }
        TkWrRd_Tamlo.start();
        m_st.ProbeState = 1;
    } else {
        // A port that cannot be opened does not end the scan; the next tick moves on to the
        // following one.
        LogKey(ScanRow::PortBusy, LogRed, QString::number(m_st.ScanPort));
        tK_Tamlo.start();
    }
}

bool PortScan::OpenScanPort()
{
    m_st.ScanPortFailed = false;
    // An open port counts as success and its control lines are left alone.
    if (BComPort_Cont.isOpen())
        return true;
    if (!BComPort_Cont.open()) {
        m_st.ScanPortFailed = true;
        return false;
    }
    // After a fresh open the adapter gets a short DTR pulse, and the corrector DTR off with RTS
    // on. For a modem the lines stay as open() left them.
    if (m_kind == ScanKind::Adapter) {
        BComPort_Cont.setDtr(true);
        DelayMs(m_timings.dtrPulseMs);
        BComPort_Cont.setDtr(false);
    } else if (m_kind == ScanKind::Corrector) {
        BComPort_Cont.setDtr(false);
        BComPort_Cont.setRts(true);
    }
    return true;
}

void PortScan::CloseScanPort()
{
    if (!m_st.ScanPortFailed && BComPort_Cont.isOpen())
        BComPort_Cont.close();
}

void PortScan::SendToPort()
{
    if (m_st.ScanRequest.isEmpty())
        return;
    m_st.ScanRxText.clear();
    if (m_st.ScanPortFailed)
        return;
    if (TestComPort(BComPort_Cont.name()))
        BComPort_Cont.send(m_st.ScanRequest);
    else
        m_st.ScanPortFailed = true;
}

void PortScan::SendProbeRequest(int step)
{
    // Old bytes and the old flag go before the new request is sent, so an answer to the previous
    // request cannot pass for one to this.
    m_st.ScanRequest.clear();
    m_st.ScanRxText.clear();
    m_st.AnswerSeen = false;
    m_st.ProbeStep = std::uint8_t(step);
    switch (m_kind) {
    case ScanKind::Modem:
        m_st.ScanRequest = ModemProbeRequest(step);
        break;
    case ScanKind::Corrector:
        m_st.ExpectedAnswerLength = CorrectorAnswerLength;
        m_st.ScanRequest = CorrectorProbeRequest();
        break;
    case ScanKind::Adapter:
        m_st.ExpectedAnswerLength = CorrectorAnswerLength;
        m_st.ScanRequest = AdapterProbeRequest();
        break;
    // The request stays empty and SendToPort returns at once; the fast unit is asked through
    // dQVU_7KSData.
    case ScanKind::Qvu7KS:
        break;
    }
    SendToPort();
}

void PortScan::TkWrRd_TamloTimer()
{
    // By ScanKind.
    static constexpr void (PortScan::*steps[])() = {&PortScan::ModemProbeStep, &PortScan::CorrectorProbeStep,
                                                    &PortScan::AdapterProbeStep, &PortScan::Qvu7KSProbeStep};
    (this->*steps[int(m_kind)])();
}

// States 1 and 2 of the scan port's probes: one idle tick after the open,
// then the first request.  False in the later states.
bool PortScan::FirstProbeSteps(int requestStep)
{
    std::uint8_t& state = m_st.ProbeState;
    if (state == 1) {
        state = 2;
    } else if (state == 2) {
        LogKey(ScanRow::Probing, LogBlack, comName());
        SendProbeRequest(requestStep);
        state = 3;
    } else {
        return false;
    }
    return true;
}

// About 450 ms for the answer to "AT&F", 500 ms for the one to "ATI0".
void PortScan::ModemProbeStep()
{
    if (FirstProbeSteps(0))
        return;
    std::uint8_t& state = m_st.ProbeState;
    if (state >= 3 && state <= 11) {
        if (m_st.AnswerSeen) {
            // Sending clears AnswerSeen, so the states from 13 on wait for the second answer and
            // not the first.
            SendProbeRequest(1);
            state = 13;
        } else if (++state == 12) {
            // State 12 is replaced at once. Without an answer the ninth tick turns 11 into 12 and
            // then 23, and the tick after that reports no modem.
            state = 23;
        }
    } else if (state >= 13 && state <= 22) {
        if (m_st.AnswerSeen) {
            TkWrRd_Tamlo.stop();
            CloseScanPort();
            // Finding a modem does not end the scan: the walk continues with the next port, unlike
            // in DeviceProbeStep.
            tK_Tamlo.start();
        }
        ++state;
    } else if (state == 23) {
        TkWrRd_Tamlo.stop();
        CloseScanPort();
        LogKey(ScanRow::NoModem, LogBlack, QString::number(m_st.ScanPort));
        tK_Tamlo.start();
    }
}

void PortScan::CorrectorProbeStep() { DeviceProbeStep(ScanRow::CorrectorFound, ScanRow::NoCorrector); }

void PortScan::AdapterProbeStep() { DeviceProbeStep(ScanRow::AdapterFound, ScanRow::NoAdapter); }

// Three requests, and an answer awaited for about 1.5 s after the first.
void PortScan::DeviceProbeStep(int foundKey, int notFoundKey)
{
    if (FirstProbeSteps(2))
        return;
    std::uint8_t& state = m_st.ProbeState;
    if (state >= 3 && state <= 17) {
        // At 50 ms a tick, the request from state 2 is repeated after about 250 ms in state 7 and
        // 500 ms in state 12.
        if (state == 7 || state == 12)
            SendProbeRequest(2);
        // State 18 is reached in two ways: by an answer, which the next tick reports, or by
        // silence in state 17, after which 15 more ticks are allowed.
        state = m_st.AnswerSeen ? 18 : state + 1;
    } else if (state >= 18 && state <= 32) {
        if (m_st.AnswerSeen) {
            TkWrRd_Tamlo.stop();
            CloseScanPort();
            // A found device ends the whole scan, since tK_Tamlo is not started again.
            ScanProgressOff();
            LogKey(foundKey, LogBlue, comName());
            LogKey(ScanRow::ScanStopped, LogBlack);
        }
        ++state;
    } else if (state == 33) {
        TkWrRd_Tamlo.stop();
        CloseScanPort();
        LogKey(notFoundKey, LogBlack, QString::number(m_st.ScanPort));
        tK_Tamlo.start();
    }
}

// Opens the port, sends the request a tick later, then only polls. Resending and checking answers
// happen in dQVU_7KSData, which raises QvuAnswerValid or counts QvuResendCount up.
void PortScan::Qvu7KSProbeStep()
{
    TdQVU_7KSData& d = dQVU_7KSData;
    std::uint8_t& state = m_st.ProbeState;
    if (state == 1) {
        d.ReopenQvu7KSPort();
        state = 2;
    } else if (state == 2) {
        LogKey(ScanRow::Probing, LogBlack, d.portName());
        // The resends build their request from CurPage, so it has to match the page asked for
        // here.
        d.CurPage = 0;
        d.SendQvu7KSRequest(true, BuildQvu7KSRequest(0));
        state = 3;
    } else if (state == 3) {
        // A refusal is a valid answer of the unit too: found.
        if (d.QvuAnswerValid) {
            TkWrRd_Tamlo.stop();
            ScanProgressOff();
            LogKey(ScanRow::Qvu7KSFound, LogBlue, d.portName());
            LogKey(ScanRow::ScanStopped, LogBlack);
        } else if (d.QvuResendCount >= TdQVU_7KSData::QvuTries) {
            TkWrRd_Tamlo.stop();
            // The next probe must begin by reopening the port. The resend timer has already
            // stopped itself once the count is at QvuTries.
            state = 1;
            d.CloseQvu7KSPort();
            LogKey(ScanRow::Qvu7KSNotFound, LogRed, d.portName());
            tK_Tamlo.start();
        }
    }
}

// An answer may arrive in pieces, so bytes gather in ScanRxText and are judged again with each
// piece. What is not yet accepted stays until the next request clears it.
void PortScan::BComPort_ContRxChar(const QByteArray& bytes)
{
    QByteArray& rx = m_st.ScanRxText;
    rx += bytes;
    // Line noise: what starts with 0xFF is no answer.
    if (rx.size() >= 2 && (std::uint8_t(rx[0]) == 0xFF || std::uint8_t(rx[1]) == 0xFF)) {
        rx.clear();
        return;
    }
    switch (m_kind) {
    case ScanKind::Modem:
        if (ModemAnswerOk(rx)) {
            if (m_st.ProbeStep == 0)
                LogKey(ScanRow::ModemPort, LogBlue, QString::number(m_st.ScanPort));
            else if (m_st.ProbeStep == 1)
                LogLine(PrintableText(rx), LogBlue);
            rx.clear();
            m_st.AnswerSeen = true;
        }
        break;
    case ScanKind::Corrector:
        // With 34 expected, 33 bytes wait for more, while 35 are refused by CheckCorrectorAnswer.
        if (rx.size() >= m_st.ExpectedAnswerLength) {
            const int verdict = CheckCorrectorAnswer(rx, m_st.ExpectedAnswerLength, &m_st.ScanIdentText);
            if (verdict != 0) {
                LogKey(verdict == 2 ? ScanRow::CorrectorKind2 : ScanRow::CorrectorKind1, LogBlue,
                       PrintableText(rx));
                rx.clear();
                m_st.AnswerSeen = true;
            }
        }
        break;
    // No exact length is required here: from five bytes on, the check byte decides whether the
    // answer is complete.
    case ScanKind::Adapter:
        // Not before the third tick after the request.
        if (m_st.ProbeState >= 5 && rx.size() >= 5 && CheckAdapterAnswer(rx, &m_st.ScanIdentText)) {
            LogLine(PrintableText(rx), LogBlue);
            rx.clear();
            m_st.AnswerSeen = true;
        }
        break;
    case ScanKind::Qvu7KS:
        break;
    }
}

}  // namespace tamlo
