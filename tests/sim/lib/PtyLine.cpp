#include "sim/lib/PtyLine.h"

#include <QSocketNotifier>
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

void PtyLine::send(const QByteArray& bytes, int delayMs, int byteGapMs)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_queue.push_back({bytes, delayMs, byteGapMs});
    if (m_queue.size() == 1)
        pump();
}

void PtyLine::pump()
{
    while (!m_queue.empty() && m_master >= 0) {
        Chunk& c = m_queue.front();
        if (!c.started) {
            c.started = true;
            if (c.delayMs > 0) {
                m_timer.start(c.delayMs);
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
