#pragma once
// One running copy per build: a lock file in the temporary folder, named by
// the build's program name.  A lock left by a copy that died is taken over.

#include <QLockFile>
#include <QString>

QString InstanceLockPath(const QString& buildName);

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& buildName);
    // False when another copy holds the lock; nothing was written then.
    bool acquired() const { return m_acquired; }

private:
    QLockFile m_lock;
    bool m_acquired = false;
};
