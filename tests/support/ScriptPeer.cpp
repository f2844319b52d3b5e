/*
 * Buffers what arrives on the master side and lets the cut function find each request, which is
 * stored before the script answers it. The notifier needs a running event loop.
 */
#include "support/ScriptPeer.h"

#include "support/Pty.h"

#include <unistd.h>

ScriptPeer::ScriptPeer(int masterFd, Cut cut, Script script)
    : m_fd(masterFd), m_cut(std::move(cut)), m_script(std::move(script)), m_notifier(masterFd, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
}

void ScriptPeer::onReadable()
{
    char chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0)
        return;
    m_buf.append(chunk, n);
    // One read may bring several requests, or part of one; the remainder stays buffered for the
    // next activation.
    while (!m_buf.isEmpty()) {
        const int length = m_cut(m_buf);
        if (length < 0) {
            m_buf.remove(0, 1);
            continue;
        }
        if (length == 0 || m_buf.size() < length)
            return;
        const QByteArray request = m_buf.left(length);
        m_buf.remove(0, length);
        // Taken before appending, so numbering starts at 0.
        const int nth = int(requests.size());
        requests << request;
        const QByteArray reply = m_script(request, nth);
        if (!reply.isEmpty())
            WriteFd(m_fd, reply, 2000);
        if (afterRequest)
            afterRequest(nth);
    }
}
