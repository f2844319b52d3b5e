/*
 * Cuts the bytes arriving on a pseudo-terminal into 4-byte requests and sends back what the device
 * class answers. onReceived asks the virtual answer for a reply, passes it through the fault rules
 * and reports the exchange by a signal, also when nothing goes out. The two devices differ in how
 * they answer: one knows a few fixed commands, the other serves pages of a stored image.
 */
#include "sim/lib/ScannerPeers.h"

#include "sim/lib/ClassicWire.h"

namespace sim {

FourByteDeviceSim::FourByteDeviceSim(QObject* parent) : QObject(parent)
{
    connect(&m_line, &PtyLine::received, this, &FourByteDeviceSim::onReceived);
}

void FourByteDeviceSim::onReceived(const QByteArray& bytes)
{
    // A read may hold part of a request or several; six bytes give one request and leave two here
    // for the next read.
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
        SendOutgoing(m_line, *out);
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
    setPages({QByteArrayLiteral("QVU-7KS SIM unit, image of a newer corrector")});
}

void Qvu7KSSim::setPages(const QList<QByteArray>& pages)
{
    // Starting from a fresh image drops the pages of an earlier call.
    m_image = NewCorrImage();
    for (int n = 0; n < nc::PageCount; ++n) {
        if (n < pages.size())
            m_image.setPageData(n, pages[n]);
        else
            m_image.setRefused(n);
    }
}

std::optional<QByteArray> Qvu7KSSim::answer(const QByteArray& request)
{
    if (!EndsWithInvertedCrc(request) || !(quint8(request[0]) & 0x80))
        return std::nullopt;
    // 80 05 asks for page 5 and 81 02 for page 258; the top bit marks a page request and is masked
    // off.
    const int n = ((quint8(request[0]) & 0x7F) << 8) | quint8(request[1]);
    if (const FaultRule* r = faults().use(Fault::Refuse, request); r)
        return nc::Refusal(n);
    if (const FaultRule* r = faults().use(Fault::NoData, request); r)
        return nc::NoDataPage();
    return m_image.reply(n);
}

}  // namespace sim
