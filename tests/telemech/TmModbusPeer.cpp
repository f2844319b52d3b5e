#include "TmModbusPeer.h"

#include "support/ModulePeer.h"
#include "support/Pty.h"

#include <cstring>
#include <unistd.h>

QByteArray HexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QByteArray Sealed(const QByteArray& body) { return body + TestCrc16(body); }

QByteArray ReadReply(const QByteArray& data, std::uint8_t address)
{
    QByteArray b;
    b.append(char(address)).append(char(0x04)).append(char(data.size())).append(data);
    return Sealed(b);
}

TmModbusPeer::TmModbusPeer(int masterFd, Script script)
    : m_fd(masterFd), m_script(std::move(script)), m_notifier(masterFd, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
}

void TmModbusPeer::onReadable()
{
    char chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0)
        return;
    m_buf.append(chunk, n);
    for (;;) {
        // Anything before the unit's address (a wake-up burst) is noise.
        while (!m_buf.isEmpty() && m_buf.at(0) != '\x01')
            m_buf.remove(0, 1);
        if (m_buf.size() < 8)
            return;
        int length = 8;
        if (m_buf.at(1) == '\x0F') {
            if (m_buf.size() < 7)
                return;
            length = 9 + std::uint8_t(m_buf.at(6));
            if (m_buf.size() < length)
                return;
        }
        const QByteArray request = m_buf.left(length);
        m_buf.remove(0, length);
        const int nth = int(requests.size());
        requests << request;
        const QByteArray reply = m_script(request, nth);
        if (!reply.isEmpty())
            WriteFd(m_fd, reply, 2000);
        if (afterRequest)
            afterRequest(nth);
    }
}
