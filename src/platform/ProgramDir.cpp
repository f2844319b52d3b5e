#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Our own view of argv[0]: the path the shell or the starting program used.
QString pathOfArgument()
{
    const QStringList args = QCoreApplication::arguments();
    const QString arg = args.isEmpty() ? QString() : args.first();
    if (arg.isEmpty())
        return QString();
    // Without a slash the shell found the program on the PATH.
    const QString path = arg.contains(u'/') ? QDir::cleanPath(QDir::current().absoluteFilePath(arg))
                                            : QStandardPaths::findExecutable(arg);
    // argv[0] is whatever the starter chose; only a path to this very program counts.
    if (path.isEmpty() || QFileInfo(path).canonicalFilePath() != QCoreApplication::applicationFilePath())
        return QString();
    return path;
}
} // namespace

QString ResolveProgramDir()
{
    QString dir = qEnvironmentVariable("SORN_HOME");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

QString StartedProgramPath()
{
    if (!QCoreApplication::instance())
        return QString();
    // Taken once: the working folder it is relative to may change later.
    static const QString started = [] {
        const QString path = pathOfArgument();
        return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
    }();
    return started;
}
