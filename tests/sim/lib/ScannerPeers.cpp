#include "sim/lib/ScannerPeers.h"

#include "sim/lib/ClassicWire.h"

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
    while (m_pending.size() >= 4) {
        const QByteArray request = m_pending.left(4);
        m_pending.remove(0, 4);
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

namespace {
QByteArray adapterFrame(QByteArray bytes)
{
    bytes.append(char(LineCheck(bytes)));
    return bytes;
}

QByteArray twoBytes(int high, int low)
{
    QByteArray b;
    b.append(char(high));
    b.append(char(low));
    return b;
}
}  // namespace

std::optional<QByteArray> UsbAdapterSim::answer(const QByteArray& request)
{
    constexpr char kOk = char(0xCC), kRefused = char(0xEE);
    if (quint8(request[3]) != LineCheck(request.left(3)))
        return adapterFrame(twoBytes(kRefused, 0x01));
    const QByteArray command = request.left(3);
    if (command == QByteArray::fromHex("000020"))
        return adapterFrame(kOk + identification());
    if (command == QByteArray::fromHex("000104"))
        return adapterFrame(kOk + QByteArray(4, '\0'));
    return adapterFrame(twoBytes(kRefused, 0x10));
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
    return WithInvertedCrc(twoBytes(n >> 8, n & 0xFF));
}

}  // namespace sim
