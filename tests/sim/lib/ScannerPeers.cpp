#include "sim/lib/ScannerPeers.h"

namespace sim {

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
        SendOutgoing(m_line, *out);
        emit exchanged(request, out->bytes, out->applied);
    }
}

Qvu7KSSim::Qvu7KSSim(QObject* parent) : FourByteDeviceSim(parent)
{
    setPages({QByteArrayLiteral("QVU-7KS SIM unit, image of a newer corrector")});
}

void Qvu7KSSim::setPages(const QList<QByteArray>& pages)
{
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
    const int n = ((quint8(request[0]) & 0x7F) << 8) | quint8(request[1]);
    if (const FaultRule* r = faults().take(Fault::Refuse, request); r)
        return nc::Refusal(n);
    if (const FaultRule* r = faults().take(Fault::NoData, request); r)
        return nc::NoDataPage();
    return m_image.reply(n);
}

}  // namespace sim
