#include "platform/Parport.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
QString g_devicePath;
QString g_procRoot;
std::uint16_t g_base = 0x378;

int openDevice()
{
    const QString path = ParportDevicePath();
    if (path.isEmpty())
        return -1;
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
}

// The first number of a base-addr file ("888\t1912"); -1 when unreadable.
long firstBase(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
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
    const bool ok = ::ioctl(fd, PPGETMODES, &modes) == 0;
    ::close(fd);
    return ok;
}

Parport::~Parport() { close(); }

bool Parport::open()
{
    close();
    m_fd = openDevice();
    if (m_fd < 0)
        return false;
    if (::ioctl(m_fd, PPCLAIM) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void Parport::close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, PPRELEASE);
    ::close(m_fd);
    m_fd = -1;
}

bool Parport::writeData(std::uint8_t value)
{
    return m_fd >= 0 && ::ioctl(m_fd, PPWDATA, &value) == 0;
}

int Parport::readStatus()
{
    unsigned char v = 0;
    if (m_fd < 0 || ::ioctl(m_fd, PPRSTATUS, &v) != 0)
        return -1;
    return v;
}
