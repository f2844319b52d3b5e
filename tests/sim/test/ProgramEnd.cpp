/*
 * Gives tests the client side of a pseudo-terminal and starts and stops the simulator command.
 * Incoming bytes go from the non-blocking descriptor into one shared buffer, from which the reads
 * take their part; bytes beyond those asked for stay for the next read. A timed read drains the
 * descriptor whenever WaitUntil checks its condition, and gives back a shorter answer on timeout.
 * Closing drops the buffer too, so a reopened port starts empty.
 */
#include "ProgramEnd.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/Support.h"

ProgramEnd::~ProgramEnd() { close(); }

bool ProgramEnd::open(const QString& path)
{
    close();
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios t{};
    if (::tcgetattr(m_fd, &t) == 0) {
        cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    return true;
}

void ProgramEnd::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buf.clear();
}

bool ProgramEnd::write(const QByteArray& bytes)
{
    return m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

void ProgramEnd::pull()
{
    char b[512];
    ssize_t n;
    // Reads until nothing is waiting: EINTR tries again, while end of file or another error, such
    // as EAGAIN, ends the loop.
    while (m_fd >= 0 && ((n = ::read(m_fd, b, sizeof b)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            m_buf.append(b, int(n));
}

QByteArray ProgramEnd::read(int n, int timeoutMs)
{
    WaitUntil([&] {
        pull();
        return m_buf.size() >= n;
    }, timeoutMs);
    const QByteArray out = m_buf.left(n);
    m_buf.remove(0, out.size());
    return out;
}

QByteArray ProgramEnd::ask(const QByteArray& frame, int replyLength, int timeoutMs)
{
    EXPECT_TRUE(write(frame));
    return read(replyLength, timeoutMs);
}

QByteArray ProgramEnd::readNow()
{
    pull();
    const QByteArray out = m_buf;
    m_buf.clear();
    return out;
}

bool StartSornSim(QProcess& p, const QStringList& args, const QString& link, QString* why)
{
    p.start(SORN_SIM_EXE, args);
    if (!p.waitForStarted()) {
        *why = p.errorString();
        return false;
    }
    // exists() follows the link, so a link whose target is gone does not count.
    if (!WaitUntil([&] { return QFileInfo(link).isSymLink() && QFileInfo::exists(link); }, 10000)) {
        *why = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool InterruptSornSim(QProcess& p, QString* out)
{
    ::kill(pid_t(p.processId()), SIGINT);
    const bool ended = p.waitForFinished(10000);
    *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
