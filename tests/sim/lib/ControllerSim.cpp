#include "sim/lib/ControllerSim.h"

#include "sim/lib/NewCorrWire.h"
#include "sim/lib/TelemechSim.h"

namespace sim {

namespace {
// Bytes of an unfinished frame older than this start no frame any more.
constexpr int kFrameGapMs = 300;
} // namespace

ControllerSim::ControllerSim(QObject* parent) : PtyDevice(parent)
{
    connect(&m_line, &PtyLine::received, this, &ControllerSim::onReceived);
}

std::function<bool(const QByteArray&)> ControllerSim::ForRegister(quint16 reg)
{
    // the same frames as the telemechanics unit's rule
    return TelemechSim::ForRegister(reg);
}

void ControllerSim::onReceived(const QByteArray& bytes)
{
    if (!m_splitter.pending().isEmpty() && m_lastByte.isValid() &&
        m_lastByte.elapsed() > kFrameGapMs) {
        emit ignored(m_splitter.pending(), QStringLiteral("incomplete frame"));
        m_splitter.clear();
    }
    m_lastByte.start();
    const NcSplitter::Result got = m_splitter.feed(bytes);
    if (got.wakeUp > 0)
        emit ignored(QByteArray(got.wakeUp, char(0x55)), QStringLiteral("no valid frame"));
    if (!got.dropped.isEmpty())
        emit ignored(got.dropped, QStringLiteral("no valid frame"));
    for (const NcRequest& r : got.requests)
        take(r);
}

void ControllerSim::take(const NcRequest& r)
{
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
    const int answerAs = m_faults.addressFor(r.raw, m_device.address());
    if (answerAs != m_device.address()) {
        reply = WithPlainCrc(char(answerAs) + reply.mid(1, reply.size() - 3));
        notes << FaultName(Fault::WrongAddress);
    }
    std::optional<Outgoing> out = m_faults.shape(
        r.raw, reply, 0, [](const QByteArray& b) { return WithPlainCrc(b.chopped(2)); }, 3);
    if (!out) {
        emit exchanged(r.raw, {}, notes << FaultName(Fault::Silent));
        return;
    }
    out->applied = notes + out->applied;
    SendOutgoing(m_line, *out);
    emit exchanged(r.raw, out->bytes, out->applied);
}

} // namespace sim
