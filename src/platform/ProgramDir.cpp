#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>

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
