/*
 * Builds page requests, judges the bytes that come back, and runs the transfer unit's own port.
 * Received bytes gather in RxBufNewC and are judged again after each portion; a recognised reply
 * sets its result in the line state, then a finish function for that path stops the reply timer
 * and empties the buffer. Four 0xFF bytes are ambiguous, so a single-shot timer gives them a
 * second look after a gap. The finish function and gap of the latest path are shared state, which
 * has to be set before the reply is judged.
 */
#include "newcorr/PageExchange.h"

#include "classic/FzlDialogue.h"
#include "common/Checksum.h"
#include "common/PortPresence.h"
#include "common/Wait.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/ParamExchange.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QTimer>

namespace {
constexpr qint32 kQvuBaud = 921000;   // the unit's own rate, not 921 600
const QByteArray kFourFF(4, '\xFF');

NewCorLineState& nc() { return NcLine(); }

// What finishes a recognised reply differs by the path it came on, and so
// does how long four 0xFF bytes wait for more.
using Finish = void (*)();
Finish& gapFinish()
{
    static Finish f = nullptr;
    return f;
}
int& gapMs()
{
    static int ms = 0;
    return ms;
}

// Made on first use and kept for the whole run. When the gap passes with no new bytes, it judges
// the same buffer again with afterGap set and then calls the stored finish function, if there is
// one.
QTimer& gapTimer()
{
    static QTimer* t = nullptr;
    if (!t) {
        t = new QTimer;
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, [] {
            if (CheckPageReply(true) && gapFinish())
                gapFinish()();
        });
    }
    return *t;
}

// The buffer is emptied so that the next reply starts from its first byte; a good page has already
// been copied to RxDataNewC.
void finishLineReply()
{
    nc().NewCReplyOk = true;
    NewCorrReplyTimer().stop();
    St().RxBufNewC.clear();
}

void finishQvuReply()
{
    nc().NewCReplyOk = true;
    QvuReplyTimer().stop();
    St().RxBufNewC.clear();
}

bool checkAndFinish(Finish finish, int gap)
{
    // Stored before the check, because CheckPageReply may start the gap timer, which uses both
    // values.
    gapFinish() = finish;
    gapMs() = gap;
    if (!CheckPageReply())
        return false;
    finish();
    return true;
}

// The corrector line: a packetising line (a modem, a GPRS link) may pause
// inside a reply as long as the reply time-out, so the wait for the rest of
// a page runs from its latest bytes, and four 0xFF bytes are a refusal only
// when nothing followed them for as long.
bool checkLinePage()
{
    if (checkAndFinish(finishLineReply, NcLine().ReplyTimeoutMs))
        return true;
    // With 200 bytes in, the wait is extended for the remaining 328. An empty buffer or one
    // already holding 528 bytes or more gets no extension.
    const qsizetype have = St().RxBufNewC.size();
    if (have > 0 && have < kPageBytes)
        ExtendNewCorrReplyWait(int(kPageBytes - have));
    return false;
}

QString qvuPortName() { return LinkCfg().pQvuV_nRS; }
} // namespace

int& PageReplyGapMs()
{
    static int ms = 50;
    return ms;
}

bool CheckPageReplyThen(void (*finish)())
{
    gapFinish() = finish;
    gapMs() = PageReplyGapMs();
    return CheckPageReply();
}

QByteArray BuildPageRequest(std::uint16_t page)
{
    // CurPage is what the repeat hook rebuilds its request from, so building a request also
    // changes which page a repeat asks for.
    nc().CurPage = page;
    if (!St().ChargBDOpen)
        AddDebugLine(4, QStringLiteral("strFl =") + QString::number(Nc().SelKind).rightJustified(2, u'0') +
                            QStringLiteral("/strEEx=") + QString::number(Nc().SelArea).rightJustified(2, u'0') +
                            QStringLiteral("/curStr=") + QString::number(page).rightJustified(4, u'0'));
    return PageRequest(page);
}

bool CheckPageReply(bool afterGap)
{
    // Each new look cancels the pending one, so bytes that follow four 0xFF in time are judged as
    // part of a longer reply.
    gapTimer().stop();
    const QByteArray& b = St().RxBufNewC;
    // A refusal is two bytes and their CRC; the two bytes themselves are not interpreted, apart
    // from the 0xFF case.
    if (b.size() == 4 && b.right(2) == AppendCrc16Inverted(b.left(2)).right(2)) {
        if (b == kFourFF && !afterGap) {
            gapTimer().start(gapMs() > 0 ? gapMs() : PageReplyGapMs());
            return false;
        }
        nc().PageRefused = true;
        // Four 0xFF bytes may yet be the head of a no-data page whose rest is late.
        nc().ReplyMayGoOn = b == kFourFF;
        return true;
    }
    if (b.size() < kPageBytes)
        return false;
    // Exactly 528 bytes are accepted; a longer buffer is not cut down to a page.
    if (b.size() != kPageBytes)
        return false;
    // A page of nothing but 0xFF is recognised by its content, before the CRC is looked at, and
    // leaves RxDataNewC unset.
    if (b.count('\xFF') == kPageBytes) {
        nc().PageNoData = true;
        return true;
    }
    // The CRC covers the first 526 bytes and fills the last two.
    if (b.right(2) != AppendCrc16Inverted(b.left(kPageDataBytes)).right(2))
        return false;
    nc().RxDataNewC = b;
    return true;
}

// The progress bar steps at every call, also when the reply is still incomplete. A request kind
// without a case is never reported as answered.
bool CheckNcReply()
{
    CallHook(LinkHook().StepProgressBar1);
    switch (nc().NewCReqKind) {
    case NcReq::Page:
        return checkLinePage();
    case NcReq::Modbus:
        return CheckParamReply();
    case NcReq::Framed:
        return CheckCalPermitReply();
    case NcReq::Stream:
        return CheckStreamAnswer();
    default:
        return false;
    }
}

// --- the transfer unit's port ---

SerialComponent& XComm_NewQVU()
{
    static SerialComponent* port = nullptr;
    if (!port) {
        port = new SerialComponent(PortKind::XComm);
        port->setBaudRate(kQvuBaud);
        port->setReceiver(XComm_NewQVUData);
    }
    return *port;
}

QvuTimings& QvuTiming()
{
    static QvuTimings t;
    return t;
}

// The previous outcome and buffers are wiped before sending, so what is found afterwards belongs
// to this request. A missing port sets PortErrFlags[1], a failed write PortErrFlags[0]. A repeat
// keeps the time-out count and does not start the reply timer here.
bool SendQvuRequest(bool isNew, const QByteArray& frame)
{
    NewCorLineState& s = nc();
    if (isNew)
        s.QvuTimeouts = 0;
    s.NewCReplyOk = false;
    s.PageRefused = false;
    s.PageNoData = false;
    St().RxBufNewC.clear();
    s.RxDataNewC.clear();
    s.NewCRequestFrame = AppendCrc16Inverted(frame);
    if (!TestComPort(qvuPortName())) {
        XComm_NewQVU().close();
        s.PortErrFlags[1] = true;
        return false;
    }
    AddDebugDump(0, s.NewCRequestFrame);
    if (!XComm_NewQVU().send(s.NewCRequestFrame)) {
        s.PortErrFlags[0] = true;
        return false;
    }
    if (isNew)
        QvuReplyTimer().start();
    return true;
}

void OpenQvuPort()
{
    if (AnyPortError())
        return;
    if (!TestComPort(qvuPortName())) {
        nc().PortErrFlags[0] = true;
        return;
    }
    SerialComponent& port = XComm_NewQVU();
    if (port.isOpen())
        return;
    // The pause is spent only when the port really has to be opened; an open port has returned
    // above.
    DelayMs(QvuTiming().beforeOpen);
    if (!port.open())
        nc().PortErrFlags[0] = true;
}

void CloseQvuPort()
{
    if (!TestComPort(qvuPortName())) {
        nc().PortErrFlags[0] = true;
        return;
    }
    if (!AnyPortError() && XComm_NewQVU().isOpen())
        XComm_NewQVU().close();
}

// Error flags are cleared first, because closing and opening both do nothing while one stands.
// Name and timings are then set with the port closed. By default the two pauses add up to 500 +
// 300 = 800 ms.
void ReopenQvuPort()
{
    ClearPortErrors();
    if (!TestComPort(qvuPortName())) {
        nc().PortErrFlags[0] = true;
        return;
    }
    CloseQvuPort();
    DelayMs(QvuTiming().reopenPause);
    if (AnyPortError())
        return;
    nc().RsRepeatLimit = GetNewCorrRepeats();
    QvuReplyTimer().setInterval(QvuTiming().replyMs);
    XComm_NewQVU().setName(qvuPortName());
    OpenQvuPort();
}

// A page may arrive in portions: after 400 bytes nothing is recognised, and the next 128 complete
// it.
void XComm_NewQVUData(const QByteArray& bytes)
{
    AddDebugDump(1, bytes);
    St().RxBufNewC += bytes;
    checkAndFinish(finishQvuReply, PageReplyGapMs());
}
