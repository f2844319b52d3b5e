/*
 * Plays the device's end of the line: received bytes are cut into requests by the splitter,
 * answered by the device model, altered by the fault rules that match, and then written to the
 * pseudo-terminal or emitted through output(). Control runs through onReceived(), which calls
 * spoiled() for faults that need the page or stream layout and leaves delays and byte gaps to the
 * fault set's shape(). Rules are matched against the raw request bytes, so ForRegister() and
 * ForPages() decode those bytes themselves.
 */
#include "sim/lib/NewCorrSim.h"

#include "sim/lib/NewCorrStream.h"

namespace sim {

using namespace nc;

namespace {
// Bytes of an unfinished frame older than this start no frame any more.
constexpr int kFrameGapMs = 300;

// The archive entry a page belongs to, 0 when it holds no records.
int RecordEntryOf(int page)
{
    // Entries 0, 11 and 12 are left out: they are single pages without archive records.
    for (int e = 1; e <= 10; ++e) {
        const nc::Area& a = AreaEntry(e);
        if (page >= a.firstPage && page < a.firstPage + a.pages)
            return e;
    }
    return 0;
}
}  // namespace

NewCorrSim::NewCorrSim(NewCorrImage image, QObject* parent) : QObject(parent), m_device(std::move(image))
{
    connect(&m_line, &PtyLine::received, this, &NewCorrSim::onReceived);
}

std::function<bool(const QByteArray&)> NewCorrSim::ForRegister(quint16 reg)
{
    return [reg](const QByteArray& request) {
        // The register stands high byte first in bytes 2-3; functions other than 3 and 16 don't
        // match, even for the same register.
        return request.size() >= 8 && (request[1] == 0x03 || request[1] == 0x10) &&
               quint16((quint8(request[2]) << 8) | quint8(request[3])) == reg;
    };
}

std::function<bool(const QByteArray&)> NewCorrSim::ForPages(int first, int last)
{
    return [=](const QByteArray& request) {
        if (request.size() != 4 || !(quint8(request[0]) & 0x80) || !EndsWithInvertedCrc(request))
            return false;
        // Bit 7 of the first byte only marks a page request, so 81 2C gives page 0x012C = 300.
        const int page = ((quint8(request[0]) & 0x7F) << 8) | quint8(request[1]);
        return page >= first && page <= last;
    };
}

QByteArray NewCorrSim::spoiled(const NcRequest& r, QByteArray reply, QStringList* notes)
{
    // Refusal and no-data replace the whole page and return at once, so the later faults are not
    // tried on that request.
    if (r.kind == NcKind::Page) {
        if (m_faults.take(Fault::Refuse, r.raw)) {
            *notes << FaultName(Fault::Refuse);
            return Refusal(r.page);
        }
        if (m_faults.take(Fault::NoData, r.raw)) {
            *notes << FaultName(Fault::NoData);
            return NoDataPage();
        }
    }
    if (r.kind == NcKind::Stream)
        return SpoilStream(m_faults, r, m_device.image(), reply, notes);
    // Leaves out the 4-byte refusal and the all-FF page, which hold no record to spoil.
    const bool page = reply.size() == PageSize && reply != NoDataPage();
    if (page && r.kind == NcKind::Page) {
        if (const int e = RecordEntryOf(r.page)) {
            if (const FaultRule* f = m_faults.take(Fault::BadRecord, r.raw)) {
                const nc::Area& a = AreaEntry(e);
                const int rec = qBound(0, f->value >= 0 ? f->value : 0, a.perPage - 1);
                // Byte 2 of the chosen record: for hourly record 1 that is 12 + 1 * 128 + 2 = 142.
                // Only the page trailer is recomputed below, so the record's own CRC stays wrong.
                const int at = RecordsStart + rec * a.recordSize + 2;
                reply[at] = char(quint8(reply[at]) ^ 0x01);
                reply = WithInvertedCrc(reply.left(PageData));
                *notes << FaultName(Fault::BadRecord);
            }
        }
    }
    // The frame check is made good again: the plain trailer for parameter
    // frames and stream frames, the complemented one for pages.
    if (const FaultRule* f = m_faults.take(Fault::FlipByte, r.raw); f && reply.size() > 2) {
        // The last two bytes are the trailer, so the highest index is size - 3: in an 8-byte
        // acknowledgement a value of 100 flips byte 5.
        const int at = qBound(0, f->value >= 0 ? f->value : 0, int(reply.size()) - 3);
        // Must be asked before the flip, while the trailer still matches and shows which kind it
        // is.
        const bool inverted = EndsWithInvertedCrc(reply);
        reply[at] = char(quint8(reply[at]) ^ 0x01);
        reply = inverted ? WithInvertedCrc(reply.chopped(2)) : WithPlainCrc(reply.chopped(2));
        *notes << FaultName(Fault::FlipByte);
    }
    return reply;
}

void NewCorrSim::onReceived(const QByteArray& bytes)
{
    // The gap is looked at only when new bytes arrive, and before they are fed, so a stale half
    // frame can't join the next request. It counts from the last chunk, not from the start of the
    // frame.
    if (!m_splitter.pending().isEmpty() && m_lastByte.isValid() && m_lastByte.elapsed() > kFrameGapMs) {
        emit ignored(m_splitter.pending(), QStringLiteral("incomplete frame"));
        m_splitter.clear();
    }
    m_lastByte.start();
    const NcSplitter::Result got = m_splitter.feed(bytes);
    m_wakeUp += got.wakeUp;
    if (!got.dropped.isEmpty())
        emit ignored(got.dropped, QStringLiteral("no valid frame"));
    for (const NcRequest& r : got.requests) {
        ++m_requests;
        const bool isParam = r.kind == NcKind::Read || r.kind == NcKind::Write || r.kind == NcKind::OtherModbus;
        if (isParam) {
            // A fault rule may make the device listen to another address; frames for any other one
            // are reported with an empty reply and never reach the device model.
            const int answersTo = m_faults.addressFor(r.raw, m_device.address());
            if (r.address != answersTo) {
                emit exchanged(r.raw, {}, {QStringLiteral("address %1 is not mine (%2)").arg(r.address).arg(answersTo)});
                continue;
            }
        }
        QStringList notes;
        NcRequest asked = r;
        asked.address = isParam ? m_device.address() : r.address;   // a wrong-address rule answered it
        // A refused parameter frame leaves the device as it was.
        QByteArray reply;
        // Rules for exceptions are asked only for parameter frames; a rule without a value refuses
        // with ExcAddress.
        if (const FaultRule* f = isParam ? m_faults.take(Fault::ModbusError, r.raw) : nullptr) {
            notes << FaultName(Fault::ModbusError);
            reply = Exception(asked.address, r.function, f->value >= 0 ? f->value : ExcAddress);
        } else {
            reply = spoiled(r, m_device.answer(asked), &notes);
        }
        // The device answered under its own address, so the address of the request is put back.
        // The mid() drops the old address and the two CRC bytes: an 8-byte reply keeps 5 bytes,
        // and address and new CRC make it 8 again.
        if (isParam && asked.address != r.address && !reply.isEmpty())
            reply = WithPlainCrc(char(r.address) + reply.mid(1, reply.size() - 3));
        if (isParam)
            m_faults.foreignFunction(r.raw, r.function, &reply, &notes);
        if (reply.isEmpty()) {
            emit exchanged(r.raw, {}, {QStringLiteral("no reply")});
            continue;
        }
        std::optional<Outgoing> out = m_faults.shape(r.raw, reply, 0);
        if (!out) {
            emit exchanged(r.raw, {}, {FaultName(Fault::Silent)});
            continue;
        }
        out->applied = notes + out->applied;
        // Without an open line the owner gets the bytes with their timings and has to apply the
        // delays itself.
        if (m_line.isOpen())
            SendOutgoing(m_line, *out);
        else
            emit output(out->bytes, out->delayMs, out->byteGapMs);
        emit exchanged(r.raw, out->bytes, out->applied);
    }
}

}  // namespace sim
