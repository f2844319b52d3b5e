/*
 * Plays the device end of a serial line: received bytes are split into requests, the device model
 * answers each one addressed to it, and the fault layer may alter or suppress the answer before it
 * is sent. Signals report each exchange and the bytes that were ignored. With the line closed,
 * replies leave through the output signal instead.
 */
#include "sim/lib/ClassicSim.h"

#include <algorithm>

namespace sim {

namespace {
// Bytes of an unfinished frame older than this start no frame any more.
constexpr int kFrameGapMs = 300;
}

ClassicSim::ClassicSim(ClassicImage image, QObject* parent)
    : QObject(parent), m_device(std::move(image))
{
    connect(&m_line, &PtyLine::received, this, &ClassicSim::onReceived);
}

bool ClassicSim::start(QString* error) { return m_line.open(error); }

void ClassicSim::sendAlarmNotice()
{
    put(AlarmNotice());
    emit sentUnasked(AlarmNotice());
}

void ClassicSim::setLinePace(int baud, qint64 turnaroundUs, bool byteByByte)
{
    m_line.setLinePace(baud, 10, byteByByte);
    // Negative turnarounds count as zero, and without a baud rate there is none; 250 us becomes
    // 250000 ns.
    m_turnaroundNs = baud > 0 ? std::max<qint64>(0, turnaroundUs) * 1000 : 0;
}

void ClassicSim::put(const QByteArray& bytes, int delayMs, int byteGapMs, qint64 leadNs)
{
    if (m_line.isOpen())
        m_line.send(bytes, delayMs, byteGapMs, leadNs);
    else
        emit output(bytes, delayMs, byteGapMs);
}

void ClassicSim::onReceived(const QByteArray& bytes)
{
    // Leftovers must go before the new bytes are fed, or a stale fragment would be joined to the
    // next request.
    if (!m_splitter.pending().isEmpty() && m_lastByte.isValid() && m_lastByte.elapsed() > kFrameGapMs) {
        emit ignored(m_splitter.pending(), QStringLiteral("incomplete frame"));
        m_splitter.clear();
    }
    m_lastByte.start();
    const RequestSplitter::Result got = m_splitter.feed(bytes);
    if (!got.dropped.isEmpty())
        emit ignored(got.dropped, QStringLiteral("no valid frame"));
    for (const ClassicRequest& r : got.requests) {
        ++m_requests;
        const int answersTo = m_faults.addressFor(r.raw, m_device.address());
        // Address 0 is answered whatever the device's own address; the fault layer can change the
        // address compared for other requests.
        if (r.address != 0 && r.address != answersTo) {
            emit exchanged(r.raw, {}, {QStringLiteral("address %1 is not mine (%2)").arg(r.address).arg(answersTo)});
            continue;
        }
        const QByteArray reply = m_device.answer(r);
        const bool page = !r.isWrite() && (r.kind == KindPageA || r.kind == KindPageB) && reply.size() > 2;
        int recordSize = 0;
        // Finds the record size of the area holding the requested page, for the fault layer: page
        // 130 of bank 1 lies in Interventions, so 16. It stays 0 for other requests and for
        // replies of two bytes or less.
        if (page)
            for (const ArchiveArea* a : AllAreas())
                if (a->bank == (r.kind & 1) && r.second >= a->firstPage && r.second < a->firstPage + a->pages)
                    recordSize = a->recordSize;
        const std::optional<Outgoing> out = m_faults.shape(r.raw, reply, recordSize);
        // The device has already processed the request by now, so a silenced write can still have
        // taken effect.
        if (!out) {
            emit exchanged(r.raw, {}, {FaultName(Fault::Silent)});
            continue;
        }
        // On a paced line the request is whole only after its own wire time.
        const qint64 leadNs = m_line.linePace() > 0 ? m_line.wireNs(r.raw.size()) + m_turnaroundNs : 0;
        if (m_line.linePace() > 0) {
            m_lineNs += leadNs + m_line.wireNs(out->bytes.size());
            ++m_pacedReplies;
        }
        put(out->bytes, out->delayMs, out->byteGapMs, leadNs);
        emit exchanged(r.raw, out->bytes, out->applied);
    }
}

}  // namespace sim
