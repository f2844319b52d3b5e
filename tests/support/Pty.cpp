/*
 * Opens pseudo-terminals and moves bytes through them without blocking the thread. Both transfer
 * functions try the descriptor first, then wait in short slices that also run Qt events, until the
 * work is done or the time is up. The pair and the raw port own their descriptors and close them
 * on destruction.
 */
#include "support/Pty.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ComPorts.h"

namespace {

constexpr int kPollSliceMs = 2;

void makeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

// Flags are added to those already set. Close-on-exec keeps a started child program from holding
// the line open.
void addFlags(int fd, int statusFlags)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | statusFlags);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Waits up to ms for fd to become ready for `events` while the program's
// events keep running; a hung-up line does not turn this into a spin.
void pumpAndPoll(int fd, short events, qint64 ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pollfd p{fd, events, 0};
    // The slice is short because events run between polls: a wait of 1000 ms becomes many polls of
    // at most 2 ms.
    const int r = ::poll(&p, 1, static_cast<int>(qMin<qint64>(ms, kPollSliceMs)));
    if (r > 0 && !(p.revents & events))
        QThread::msleep(1);
}

} // namespace

QByteArray ReadFd(int fd, int count, int timeoutMs)
{
    QByteArray out;
    if (fd < 0)
        return out;
    QElapsedTimer t;
    t.start();
    char buf[4096];
    for (;;) {
        for (;;) {
            // Takes no more than is still missing, leaving later bytes for the next call: a count
            // of 5000 asks for 4096, then 904 if the first read was full.
            const qsizetype want = count < 0 ? qsizetype(sizeof buf) : qMin<qsizetype>(sizeof buf, count - out.size());
            if (want <= 0)
                break;
            const ssize_t n = ::read(fd, buf, static_cast<size_t>(want));
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        if (count >= 0 && out.size() >= count)
            return out;
        // Checked after draining, so a timeout of 0 still returns what was already waiting.
        const qint64 left = timeoutMs - t.elapsed();
        if (left <= 0)
            return out;
        pumpAndPoll(fd, POLLIN, left);
    }
}

bool WriteFd(int fd, const QByteArray& bytes, int timeoutMs)
{
    if (fd < 0)
        return false;
    QElapsedTimer t;
    t.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A full buffer or an interrupting signal is worth another try until the deadline; other
        // errors end the write at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const qint64 left = timeoutMs - t.elapsed();
        if (left <= 0)
            return false;
        pumpAndPoll(fd, POLLOUT, left);
    }
    return true;
}

PtyPair::PtyPair()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Without raw mode the terminal would echo bytes and translate line ends, spoiling binary
    // frames.
    makeRaw(m_slave);
    addFlags(m_master, O_NONBLOCK);
    addFlags(m_slave, 0);
}

PtyPair::~PtyPair()
{
    // A link that has since been pointed at another terminal is left alone.
    for (const QString& link : std::as_const(m_links))
        if (QFile::symLinkTarget(link) == m_slavePath)
            QFile::remove(link);
    releaseSlave();
    if (m_master >= 0)
        ::close(m_master);
}

QString PtyPair::linkAs(const QString& programDir, int n)
{
    const QString link = ComPortLinkPath(programDir, n);
    QDir().mkpath(QFileInfo(link).absolutePath());
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    if (QFileInfo(link).isSymLink() || QFileInfo::exists(link))
        QFile::remove(link);
    if (!QFile::link(m_slavePath, link)) {
        ADD_FAILURE() << "cannot link " << link.toStdString();
        return {};
    }
    m_links << link;
    return link;
}

void PtyPair::releaseSlave()
{
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

bool RawPort::open(const QString& path, bool exclusive)
{
    // A second open must not lose the descriptor already held.
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    makeRaw(m_fd);
    if (exclusive)
        ::ioctl(m_fd, TIOCEXCL);
    return true;
}

void RawPort::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
