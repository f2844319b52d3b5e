/*
 * Collects the bytes arriving on the master side, cuts request frames at the "iQNS" tag, keeps
 * them and writes back what the script returns. The notifier drives it, so the thread's event loop
 * must run.
 */
#include "support/ModulePeer.h"

#include "support/Pty.h"

#include <unistd.h>

QByteArray TestCrc16(const QByteArray& bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    QByteArray out;
    out.append(char(crc & 0xFF)).append(char(crc >> 8));
    return out;
}

QByteArray ModAnswer(std::uint8_t cmd, const QByteArray& payload, const ModEcho& echo)
{
    QByteArray a("\x96QNS", 4);
    // 34 is the 32 bytes up to and including the command, plus two of CRC: a 10-byte payload gives
    // length 44.
    const int length = 34 + int(payload.size());
    a += char(length & 0xFF);
    a += char(length >> 8);
    a += QByteArray(2, '\0');
    a += char(echo.code);
    a += echo.task;
    a += char(echo.index);
    a += char(echo.num);
    a += QByteArray(8, '\0');
    a += echo.phone;
    a += QByteArray(4, '\0');
    a += char(cmd);
    a += payload;
    return a + TestCrc16(a);
}

ModulePeer::ModulePeer(int masterFd, Script script)
    : m_fd(masterFd), m_script(std::move(script)), m_notifier(masterFd, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
}

QList<int> ModulePeer::commands() const
{
    QList<int> c;
    for (const QByteArray& r : requests)
        c << std::uint8_t(r.at(31));
    return c;
}

void ModulePeer::onReadable()
{
    char chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0)
        return;
    m_buf.append(chunk, n);
    for (;;) {
        const int at = m_buf.indexOf("iQNS");
        if (at < 0) {
            // A four-byte tag may be split between reads, so its possible first three bytes are
            // kept.
            m_buf = m_buf.right(3);
            return;
        }
        m_buf.remove(0, at);
        if (m_buf.size() < 6)
            return;
        const int length = std::uint8_t(m_buf.at(4)) | (std::uint8_t(m_buf.at(5)) << 8);
        // Too short for a frame, so the tag was noise; dropping it lets the search move on instead
        // of finding it again.
        if (length < 34) {
            m_buf.remove(0, 4);
            continue;
        }
        if (m_buf.size() < length)
            return;
        const QByteArray frame = m_buf.left(length);
        m_buf.remove(0, length);
        const std::uint8_t cmd = std::uint8_t(frame.at(31));
        // Counted before the frame joins the list, so the first request with a command gets 0.
        int nth = 0;
        for (int c : commands())
            nth += c == cmd;
        requests << frame;
        const QByteArray reply = m_script ? m_script(cmd, nth) : QByteArray();
        if (!reply.isEmpty())
            WriteFd(m_fd, reply, 1000);
        if (afterRequest)
            afterRequest(cmd);
    }
}
