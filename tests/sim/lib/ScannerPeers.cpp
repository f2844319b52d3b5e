#include "sim/lib/ScannerPeers.h"

namespace sim {

quint16 ScannerCrc16(const QByteArray& bytes)
{
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray WithInvertedCrc(const QByteArray& bytes)
{
    const quint16 crc = quint16(~ScannerCrc16(bytes));
    QByteArray out = bytes;
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

FourByteDeviceSim::FourByteDeviceSim(QObject* parent) : PtyDevice(parent)
{
    connect(&m_line, &PtyLine::received, this, &FourByteDeviceSim::onReceived);
}

void FourByteDeviceSim::onReceived(const QByteArray& bytes)
{
    m_pending += bytes;
    for (;;) {
        const int length = requestLength(m_pending);
        if (length <= 0 || m_pending.size() < length)
            return;
        const QByteArray request = m_pending.left(length);
        m_pending.remove(0, length);
        ++m_requests;
        const std::optional<QByteArray> reply = answer(request);
        if (!reply) {
            emit exchanged(request, {}, {QStringLiteral("not a request")});
            continue;
        }
        const std::optional<Outgoing> out = m_faults.shape(request, *reply, 0);
        if (!out) {
            emit exchanged(request, {}, {FaultName(Fault::Silent)});
            continue;
        }
        m_line.send(out->bytes, out->delayMs, out->byteGapMs);
        emit exchanged(request, out->bytes, out->applied);
    }
}

Qvu7KSSim::Qvu7KSSim(QObject* parent) : FourByteDeviceSim(parent)
{
    QByteArray passport = QByteArrayLiteral("QVU-7KS SIM unit, image of a newer corrector");
    m_pages = {passport};
}

QByteArray Qvu7KSSim::page(int n) const
{
    QByteArray data = n >= 0 && n < m_pages.size() ? m_pages[n] : QByteArray();
    data = data.leftJustified(PageData, char(0xFF), true);
    return WithInvertedCrc(data);
}

std::optional<QByteArray> Qvu7KSSim::answer(const QByteArray& request)
{
    if (request != WithInvertedCrc(request.left(2)) || !(quint8(request[0]) & 0x80))
        return std::nullopt;
    const int n = ((quint8(request[0]) & 0x7F) << 8) | quint8(request[1]);
    if (n < m_pages.size())
        return page(n);
    QByteArray refusal;
    refusal.append(char(n >> 8));
    refusal.append(char(n & 0xFF));
    return WithInvertedCrc(refusal);
}

}  // namespace sim
