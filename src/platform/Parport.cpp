#include "platform/Parport.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
QString g_devicePath;

int openDevice()
{
    return ::open(ParportDevicePath().toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
}
} // namespace

QString ParportDevicePath()
{
    return g_devicePath.isEmpty() ? QStringLiteral("/dev/parport0") : g_devicePath;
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

std::uint8_t Parport::readStatus()
{
    unsigned char v = 0;
    if (m_fd < 0 || ::ioctl(m_fd, PPRSTATUS, &v) != 0)
        return 0;
    return v;
}
