/*
 * Plays the device end of a serial line over a pseudo-terminal, reading when the notifier reports
 * input and writing from a queue of timed chunks. A single-shot timer drives the sending: pump
 * works on the front chunk until it must wait, sets the timer and returns, and the timeout calls
 * it again. While the queue holds anything between calls the timer is running, which is why send
 * starts the pump for the first chunk alone. Delayed and paced output therefore needs a running
 * event loop.
 */
#include "sim/lib/PtyLine.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PtyLine::PtyLine(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PtyLine::pump);
}

PtyLine::~PtyLine() { close(); }

bool PtyLine::open(QString* error)
{
    close();
    char name[256] = {};
    // A raw line neither echoes the simulator's bytes back to the master nor translates line ends,
    // so binary frames pass unchanged.
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_master = m_slave = -1;
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyLine::readMaster);
    return true;
}

void PtyLine::close()
{
    m_timer.stop();
    m_queue.clear();
    // The notifier goes before the descriptor is closed, since it must not watch a closed or
    // reused number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_slavePath.clear();
}

void PtyLine::readMaster()
{
    QByteArray got;
    char buf[1024];
    // The master is non-blocking, so the loop takes what is there and stops at EAGAIN; one signal
    // then carries the whole burst.
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!got.isEmpty())
        emit received(got);
}

void PtyLine::send(const QByteArray& bytes, int delayMs, int byteGapMs, qint64 leadNs)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_queue.push_back({bytes, delayMs, byteGapMs, leadNs});
    if (m_queue.size() == 1)
        pump();
}

void PtyLine::setLinePace(int bitsPerSecond, int bitsPerByte, bool byteByByte)
{
    m_bitsPerSecond = std::max(0, bitsPerSecond);
    m_bitsPerByte = std::max(1, bitsPerByte);
    m_byteByByte = byteByByte;
    if (m_bitsPerSecond > 0) {
        m_timer.setTimerType(Qt::PreciseTimer);
        if (!m_clock.isValid())
            m_clock.start();
    }
}

qint64 PtyLine::wireNs(qint64 n) const
{
    if (m_bitsPerSecond <= 0)
        return 0;
    return n * m_bitsPerByte * 1'000'000'000LL / m_bitsPerSecond;
}

bool PtyLine::pumpPaced(Chunk& c)
{
    const qint64 now = m_clock.nsecsElapsed();
    if (!c.started) {
        c.started = true;
        // The start is fixed once on the clock, and later passes count bytes from it, so late
        // timers do not add up to a drift.
        c.startNs = now + c.delayMs * 1'000'000LL + c.leadNs;
    }
    // Byte k has arrived once k + 1 byte times have passed since the start.
    const qint64 arrived = now < c.startNs ? 0 : std::min<qint64>(wireNs(1) ? (now - c.startNs) / wireNs(1) : 0,
                                                                     c.written + c.bytes.size());
    const qint64 due = std::min<qint64>(arrived - c.written, m_byteByByte ? 1 : c.bytes.size());
    if (due > 0) {
        const ssize_t w = ::write(m_master, c.bytes.constData(), size_t(due));
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
            // Clearing the queue destroys the chunk that c refers to, so return at once.
            m_queue.clear();
            return false;
        }
        if (w > 0) {
            ++m_writes;
            c.bytes.remove(0, qsizetype(w));
            c.written += w;
        }
        if (w <= 0) {   // the line is full: the program is not reading yet
            m_timer.start(1);
            return false;
        }
    }
    if (c.bytes.isEmpty())
        return true;
    const qint64 next = c.startNs + (c.written + 1) * wireNs(1);
    // Rounding up keeps the timer from firing before the byte is due: at 9600 baud with 10 bits a
    // byte, 1,041,666 ns becomes 2 ms. Bytes that fell due meanwhile go out together unless
    // byteByByte is set.
    m_timer.start(int(std::max<qint64>(0, (next - m_clock.nsecsElapsed() + 999'999) / 1'000'000)));
    return false;
}

void PtyLine::pump()
{
    while (!m_queue.empty() && m_master >= 0) {
        Chunk& c = m_queue.front();
        if (m_bitsPerSecond > 0 && c.byteGapMs <= 0) {
            if (!pumpPaced(c))
                return;
            m_queue.pop_front();
            continue;
        }
        if (!c.started) {
            c.started = true;
            // The lead is rounded up to whole milliseconds, 1 ns to 1 ms; started is already set,
            // so the next pass skips the wait and writes.
            const int delayMs = c.delayMs + int((c.leadNs + 999'999) / 1'000'000);
            if (delayMs > 0) {
                m_timer.start(delayMs);
                return;
            }
        }
        const int n = c.byteGapMs > 0 ? 1 : int(c.bytes.size());
        const ssize_t w = ::write(m_master, c.bytes.constData(), size_t(n));
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
            m_queue.clear();
            return;
        }
        if (w > 0) {
            ++m_writes;
            c.bytes.remove(0, int(w));
        }
        if (w <= 0) {   // the line is full: the program is not reading yet
            m_timer.start(5);
            return;
        }
        if (c.bytes.isEmpty()) {
            m_queue.pop_front();
            continue;
        }
        if (c.byteGapMs > 0) {
            m_timer.start(c.byteGapMs);
            return;
        }
    }
}

}  // namespace sim
