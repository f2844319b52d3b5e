/*
 * Turns the byte stream of a pseudo-terminal into controller requests and sends back the device's
 * replies, spoiled on demand by fault rules. Received bytes pass through the splitter, and take()
 * or takePage() gets the reply from m_device, applies the faults that need the frame's structure
 * and hands over to send() for the rest. The order matters: a refusal is settled before a Modbus
 * frame reaches the device, and inner damage is done before the outer CRC is rebuilt. The static
 * For... functions build the predicates that tie a rule to certain raw frames.
 */
#include "sim/lib/ControllerSim.h"

#include <limits>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrWire.h"
#include "sim/lib/TelemechSim.h"

namespace sim {

namespace {
// Bytes of an unfinished frame older than this start no frame any more.
constexpr int kFrameGapMs = 300;
}  // namespace

ControllerSim::ControllerSim(QObject* parent) : PtyDevice(parent)
{
    connect(&m_line, &PtyLine::received, this, &ControllerSim::onReceived);
}

std::function<bool(const QByteArray&)> ControllerSim::ForRegister(quint16 reg)
{
    // the same frames as the telemechanics unit's rule
    return TelemechSim::ForRegister(reg);
}

std::function<bool(const QByteArray&)> ControllerSim::ForRecords(int kind, qint64 first, qint64 last)
{
    return [=](const QByteArray& request) {
        // The size is compared first, so the bytes indexed here and below exist.
        if (request.size() != ctl::ArchiveRequestSize || quint8(request[1]) != ctl::ArchiveFunction ||
            quint8(request[2]) != kind)
            return false;
        // The record number is bytes 4 to 7, least significant first: 32 00 00 00 is record 50.
        const qint64 n = GetLe(request, 4, 4);
        return n >= first && n <= last;
    };
}

std::function<bool(const QByteArray&)> ControllerSim::ForPages(int first, int last)
{
    return [=](const QByteArray& request) {
        if (request.size() != 4 || !(quint8(request[0]) & 0x80) || !EndsWithInvertedCrc(request))
            return false;
        // Seven bits of the first byte and the whole second byte form the device page address: 88
        // 6F gives 0x086F = 2159, alarm page 7. An address below the alarm area turns negative and
        // fits no range that starts at 0 or above.
        const int p = (((quint8(request[0]) & 0x7F) << 8) | quint8(request[1])) - ctl::AlarmFirstPage;
        return p >= first && p <= last;
    };
}

std::function<bool(const QByteArray&)> ControllerSim::ForArchiveText(const QString& where)
{
    const std::optional<FaultPlace> p = ParseFaultPlace(where);
    if (!p)
        return {};
    // The end is limited before it is narrowed to int, so an open or very large end becomes the
    // last alarm page. Record ranges need no limit because ForRecords compares in 64 bits.
    if (p->area == QLatin1String("page"))
        return ForPages(int(p->first), int(qMin<qint64>(p->last, ctl::AlarmPages - 1)));
    if (p->area == QLatin1String("op") || p->area == QLatin1String("chg"))
        return ForRecords(p->area == QLatin1String("op") ? 0 : 1, p->first, p->last);
    return {};
}

void ControllerSim::spoilRecordCrc(int kind, qint64 record)
{
    addFault({Fault::BadRecord, -1, -1, ForRecords(kind, record, record)});
}

void ControllerSim::silentFrom(int kind, qint64 record)
{
    // The request's record field has four bytes, so this upper bound covers every number it can
    // carry.
    addFault({Fault::Silent, -1, -1, ForRecords(kind, record, std::numeric_limits<quint32>::max())});
}

void ControllerSim::refusePage(int page)
{
    addFault({Fault::Refuse, -1, -1, ForPages(page, page)});
}

void ControllerSim::noDataPage(int page)
{
    addFault({Fault::NoData, -1, -1, ForPages(page, page)});
}

void ControllerSim::spoilBlockCrc(int page)
{
    addFault({Fault::BadRecord, -1, -1, ForPages(page, page)});
}

void ControllerSim::onReceived(const QByteArray& bytes)
{
    // No timer runs: a stale beginning stays in the splitter until more bytes arrive, and must be
    // cleared before they are fed, or they would be joined to it.
    if (!m_splitter.pending().isEmpty() && m_lastByte.isValid() &&
        m_lastByte.elapsed() > kFrameGapMs) {
        emit ignored(m_splitter.pending(), QStringLiteral("incomplete frame"));
        m_splitter.clear();
    }
    m_lastByte.start();
    const NcSplitter::Result got = m_splitter.feed(bytes);
    // The splitter gives only a count of wake-up bytes, so they are rebuilt here for the signal.
    if (got.wakeUp > 0)
        emit ignored(QByteArray(got.wakeUp, char(0x55)), QStringLiteral("no valid frame"));
    if (!got.dropped.isEmpty())
        emit ignored(got.dropped, QStringLiteral("no valid frame"));
    for (const NcRequest& r : got.requests)
        take(r);
}

void ControllerSim::take(const NcRequest& r)
{
    // Page requests branch off before the address check, since their leading bytes hold a page
    // address and no slave address.
    if (r.kind == NcKind::Page) {
        takePage(r);
        return;
    }
    const bool modbus =
        r.kind == NcKind::Read || r.kind == NcKind::Write || r.kind == NcKind::OtherModbus;
    if (!modbus) {
        emit exchanged(r.raw, {}, {QStringLiteral("not served")});
        return;
    }
    if (r.address != m_device.address()) {
        emit exchanged(r.raw, {}, {QStringLiteral("address %1 is not mine").arg(r.address)});
        return;
    }
    QStringList notes;
    // A refusal by the fault switch is decided before the device acts on
    // the frame, so a refused write leaves it as it was.
    const FaultRule* refusal = m_faults.take(Fault::ModbusError, r.raw);
    if (refusal)
        notes << FaultName(Fault::ModbusError);
    QByteArray reply =
        m_device.answer(r, refusal ? (refusal->value >= 0 ? refusal->value : nc::ExcAddress) : 0);
    // An exception reply has only 5 bytes and holds no record, so the size test keeps it out
    // before the rule is taken.
    if (r.function == ctl::ArchiveFunction && !refusal && reply.size() > 6 &&
        m_faults.take(Fault::BadRecord, r.raw)) {
        // the record's own CRC, the frame's made good again
        reply[4] = char(quint8(reply[4]) ^ 0x01);
        reply = WithPlainCrc(reply.chopped(2));
        notes << FaultName(Fault::BadRecord);
    }
    const int answerAs = m_faults.addressFor(r.raw, m_device.address());
    if (answerAs != m_device.address()) {
        // The old address and the two CRC bytes are cut off: of an 8-byte write answer 5 bytes
        // stay, and the new address and CRC make it 8 again.
        reply = WithPlainCrc(char(answerAs) + reply.mid(1, reply.size() - 3));
        notes << FaultName(Fault::WrongAddress);
    }
    m_faults.foreignFunction(r.raw, r.function, &reply, &notes);
    send(r, reply, notes, [](const QByteArray& b) { return WithPlainCrc(b.chopped(2)); });
}

void ControllerSim::takePage(const NcRequest& r)
{
    QStringList notes;
    QByteArray reply = m_device.answerPage(r); // logged even when a fault answers for it
    if (m_faults.take(Fault::Refuse, r.raw)) {
        reply = nc::Refusal(r.page);
        notes << FaultName(Fault::Refuse);
    } else if (m_faults.take(Fault::NoData, r.raw)) {
        reply = nc::NoDataPage();
        notes << FaultName(Fault::NoData);
    }
    // Only a full page with data has an alarm block to spoil; a refusal or a no-data page passes
    // unchanged.
    if (reply.size() == nc::PageSize && reply != nc::NoDataPage() &&
        m_faults.take(Fault::BadRecord, r.raw)) {
        // the alarm block's own CRC, the page trailer made good again
        reply[ctl::AlarmBlockAt] = char(quint8(reply[ctl::AlarmBlockAt]) ^ 0x01);
        reply = WithInvertedCrc(reply.left(nc::PageData));
        notes << FaultName(Fault::BadRecord);
    }
    send(r, reply, notes, [](const QByteArray& b) { return WithInvertedCrc(b.chopped(2)); });
}

void ControllerSim::send(const NcRequest& r, const QByteArray& reply, const QStringList& notes,
                         const std::function<QByteArray(const QByteArray&)>& remakeCheck)
{
    // An empty result means that nothing goes out, but the exchange is still reported. The
    // callback lets the shaping renew the check bytes in the form this kind of frame uses, plain
    // or inverted.
    std::optional<Outgoing> out = m_faults.shape(r.raw, reply, 0, remakeCheck, 3);
    if (!out) {
        emit exchanged(r.raw, {}, notes + QStringList{FaultName(Fault::Silent)});
        return;
    }
    out->applied = notes + out->applied;
    SendOutgoing(m_line, *out);
    emit exchanged(r.raw, out->bytes, out->applied);
}

}  // namespace sim
