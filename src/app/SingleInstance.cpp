#include "app/SingleInstance.h"

#include <QDir>

QString InstanceLockPath(const QString& buildName)
{
    return QDir::tempPath() + u'/' + buildName + QStringLiteral(".lock");
}

SingleInstanceLock::SingleInstanceLock(const QString& buildName)
    : m_lock(InstanceLockPath(buildName))
{
    // A copy may run for weeks: only a dead owner makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
    m_acquired = m_lock.tryLock(0);
}
