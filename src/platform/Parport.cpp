/*
 * Drives a parallel port through the Linux ppdev device. The device is either the path that was
 * set or the port whose base address under /proc matches g_base; open() claims it, and writeData()
 * and readStatus() then work on the claimed file until close(). Opening and probing record their
 * outcome in g_lastError, which the claim thread never touches. The ioctl requests go through
 * driver(), so an installed replacement receives them instead of the kernel.
 */
#include "platform/Parport.h"

#include "common/Clock.h"
#include "common/Wait.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
QString g_devicePath;
QString g_procRoot;
std::uint16_t g_base = 0x378;
ParportError g_lastError = ParportError::None;
int g_claimWaitMs = 3000;
ParportIoctl g_ioctl;

ParportError errorOfOpen(int err)
{
    return err == EACCES || err == EPERM || err == EROFS ? ParportError::Denied : ParportError::Missing;
}

int openDevice()
{
    const QString path = ParportDevicePath();
    if (path.isEmpty()) {
        g_lastError = ParportError::Missing;
        return -1;
    }
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    g_lastError = fd < 0 ? errorOfOpen(errno) : ParportError::None;
    return fd;
}

// Returned by value, so the claim thread keeps its own copy even if another call is installed
// meanwhile.
ParportIoctl driver()
{
    if (g_ioctl)
        return g_ioctl;
    return [](int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); };
}

int request(int fd, unsigned long what, void* arg = nullptr) { return driver()(fd, what, arg); }

// A claim running beside the window thread.  Whoever sees it last closes the
// file: the opener when it ends in time, else the claim itself.
struct ClaimJob {
    std::mutex lock;
    bool finished = false, abandoned = false;
    int result = 0;
};

// The first number of a base-addr file ("888\t1912"); -1 when unreadable.
long firstBase(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Tabs become spaces, and base 0 also accepts a 0x prefix: 888 and 0x378 give the same number.
    // An empty file leaves an empty first part, which fails to parse and gives -1, a value no
    // 16-bit base can match.
    const QList<QByteArray> parts = f.readAll().simplified().split(' ');
    bool ok = false;
    const long v = parts.value(0).toLong(&ok, 0);
    return ok ? v : -1;
}
} // namespace

void SetParportBase(std::uint16_t base) { g_base = base; }
std::uint16_t ParportBase() { return g_base; }
void SetParportProcRoot(const QString& root) { g_procRoot = root; }

QString ParportDevicePath()
{
    if (!g_devicePath.isEmpty())
        return g_devicePath;
    const QDir ports((g_procRoot.isEmpty() ? QStringLiteral("/proc") : g_procRoot)
                     + QStringLiteral("/sys/dev/parport"));
    for (const QString& name : ports.entryList({QStringLiteral("parport*")}, QDir::Dirs, QDir::Name)) {
        if (firstBase(ports.filePath(name) + QStringLiteral("/base-addr")) == long(g_base))
            return QStringLiteral("/dev/") + name;
    }
    return {};
}

void SetParportDevicePath(const QString& path) { g_devicePath = path; }

bool ParportAvailable()
{
    const int fd = openDevice();
    if (fd < 0)
        return false;
    unsigned int modes = 0;
    // The modes are asked for without a claim, so the probe does not wait for the port to become
    // free.
    const bool ok = request(fd, PPGETMODES, &modes) == 0;
    ::close(fd);
    g_lastError = ok ? ParportError::None : ParportError::NotPort;
    return ok;
}

ParportError ParportLastError() { return g_lastError; }
void SetParportClaimWaitMs(int ms) { g_claimWaitMs = ms; }
int ParportClaimWaitMs() { return g_claimWaitMs; }
void SetParportIoctl(ParportIoctl call) { g_ioctl = std::move(call); }

Parport::~Parport() { close(); }

bool Parport::open()
{
    close();
    const int fd = openDevice();
    if (fd < 0)
        return false;
    // Shared ownership keeps the job alive for the thread after open() has given up and returned.
    auto job = std::make_shared<ClaimJob>();
    // PPCLAIM can block while another driver holds the port, so it runs in a detached thread and
    // open() can give up after g_claimWaitMs.
    std::thread([job, fd, call = driver()] {
        const int result = call(fd, PPCLAIM, nullptr) == 0 ? 0 : errno;
        const std::lock_guard<std::mutex> hold(job->lock);
        job->finished = true;
        job->result = result;
        // Nobody uses a claim that ends after the wait ran out, so the thread gives the port back
        // and closes the file.
        if (job->abandoned) {
            if (result == 0)
                call(fd, PPRELEASE, nullptr);
            ::close(fd);
        }
    }).detach();
    const std::uint32_t start = TickMs();
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(job->lock);
            if (job->finished)
                break;
            // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10
            // is 32 ms.
            if (std::int64_t(std::uint32_t(TickMs() - start)) >= g_claimWaitMs) {
                // Set under the same lock as finished, so exactly one side closes fd; from here on
                // it belongs to the thread.
                job->abandoned = true;
                g_lastError = ParportError::Busy;
                return false;
            }
        }
        DelayMs(10);
    }
    if (job->result != 0) {
        ::close(fd);
        g_lastError = job->result == EBUSY || job->result == EINTR ? ParportError::Busy : ParportError::NotPort;
        return false;
    }
    // Stored only after a successful claim, so close() can release the port whenever m_fd is not
    // negative.
    m_fd = fd;
    g_lastError = ParportError::None;
    return true;
}

void Parport::close()
{
    if (m_fd < 0)
        return;
    request(m_fd, PPRELEASE);
    ::close(m_fd);
    m_fd = -1;
}

bool Parport::writeData(std::uint8_t value)
{
    return m_fd >= 0 && request(m_fd, PPWDATA, &value) == 0;
}

int Parport::readStatus()
{
    unsigned char v = 0;
    if (m_fd < 0 || request(m_fd, PPRSTATUS, &v) != 0)
        return -1;
    return v;
}
