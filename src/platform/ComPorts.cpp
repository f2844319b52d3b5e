#include "platform/ComPorts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <optional>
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

namespace {

// The character device at path (links followed), or nothing.
std::optional<dev_t> charDevice(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    return st.st_rdev;
}

bool isPtySlave(dev_t dev)
{
    const unsigned maj = major(dev);
    return maj >= kPtySlaveMajorFirst && maj <= kPtySlaveMajorLast;
}

// What sysfs says of a tty device number.
bool serialBehind(dev_t dev, const QString& sysRoot)
{
    const QString node = sysRoot + QStringLiteral("/dev/char/") + QString::number(major(dev)) + u':'
                         + QString::number(minor(dev));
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

} // namespace

bool IsSerialDevicePresent(const QString& path, const QString& sysRoot)
{
    const std::optional<dev_t> dev = charDevice(path);
    if (!dev)
        return false;
    if (isPtySlave(*dev))
        return true;
    // What stands behind a device number does not change while it exists.
    static QHash<QPair<QString, dev_t>, bool> kept;
    const QPair<QString, dev_t> key{sysRoot, *dev};
    const auto at = kept.constFind(key);
    if (at != kept.cend())
        return *at;
    return kept.insert(key, serialBehind(*dev, sysRoot)).value();
}
