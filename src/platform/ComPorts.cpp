#include "platform/ComPorts.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Unix98 pseudo-terminal slaves (/dev/pts/N); devpts has no sysfs entries.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

} // namespace

int ComPortNumber(const QString& name)
{
    if (name.size() < 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(name).mid(3);
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

QString ComPortLinkPath(const QString& programDir, int n)
{
    QString dir = programDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("Ports/COM") + QString::number(n);
}

QString OnBoardPortFolder()
{
    const QString dir = qEnvironmentVariable("SORN_DEV_DIR");
    return dir.isEmpty() ? QStringLiteral("/dev") : dir;
}

QString ResolveComPort(const QString& name, const QString& programDir, const QString& devFolder)
{
    const int n = ComPortNumber(name);
    if (n == 0)
        return {};
    const QString link = ComPortLinkPath(programDir, n);
    const QFileInfo info(link);
    if (info.isSymLink() || info.exists())
        return link;
    QString dir = devFolder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("ttyS") + QString::number(n - 1);
}

bool IsSerialDevicePresent(const QString& path, const QString& sysRoot)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned maj = major(st.st_rdev);
    if (maj >= kPtySlaveMajorFirst && maj <= kPtySlaveMajorLast)
        return true;

    const QString node = sysRoot + QStringLiteral("/dev/char/") + QString::number(maj) + u':'
                         + QString::number(minor(st.st_rdev));
    const QString subsystem = QFile::symLinkTarget(node + QStringLiteral("/subsystem"));
    if (QFileInfo(subsystem).fileName() != QLatin1String("tty"))
        return false;
    // Serial-core ports (ttyS and the like) exist for every possible line;
    // the port type says whether a UART answered the probe.
    QFile type(node + QStringLiteral("/type"));
    if (type.open(QIODevice::ReadOnly))
        return type.readAll().trimmed().toInt() != 0;
    // Other ttys count when hardware stands behind them (USB adapters, modems);
    // consoles and virtual terminals have no device link.
    return QFileInfo::exists(node + QStringLiteral("/device"));
}
