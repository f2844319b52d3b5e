/*
 * Removes database leftovers by file mask, makes files writable and deletes whole folder trees.
 * The mask helpers share deleteMatching, and two of them also raise a cleanup flag in St() that
 * nothing here lowers again. DeleteDirTree refuses an empty name, removes a top-level link
 * directly, and otherwise hands a slash-ended path to the recursive deleteTree.
 */
#include "common/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/Messages.h"
#include "shell/ProgramState.h"

namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString withDelim(const QString& folder) { return folder + MissingPathDelim(folder); }

// The result comes from the listing, not from the removals, so a folder whose name fits the mask
// gives true although it stays.
bool deleteMatching(const QString& folder, const QString& mask)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({mask}, kEveryEntry);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
    return !names.isEmpty();
}

// dir must end in a slash, because entry names are appended to it directly; each recursive call
// adds one.
bool deleteTree(const QString& dir)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(kEveryEntry);
    for (const QFileInfo& entry : entries) {
        const QString path = dir + entry.fileName();
        // A link to a folder also reports isDir, so without the second test the recursion would
        // empty its target.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!deleteTree(path + u'/'))
                return false;
            continue;
        }
        if (!entry.isSymLink() && !(entry.permissions() & QFileDevice::WriteOwner))
            QFile::setPermissions(path, entry.permissions() | QFileDevice::WriteOwner);
        if (!QFile::remove(path)) {
            ErrorBox(QStringLiteral("Could NOT delete ") + path);
            return false;
        }
    }
    // A folder that is already gone makes rmdir fail, yet counts as deleted.
    return QDir().rmdir(dir) || !QFileInfo::exists(dir);
}

} // namespace

bool DeleteDbFiles(const QString& folder) { return deleteMatching(folder, QStringLiteral("*.db")); }

bool DeleteValFiles(const QString& folder) { return deleteMatching(folder, QStringLiteral("*.val")); }

bool DeleteQsqFiles(const QString& folder)
{
    const bool found = deleteMatching(folder, QStringLiteral("_qsq*.db"));
    if (found)
        St().CleanupFlags[1] = 1;
    return found;
}

bool DeleteLockFiles(const QString& folder)
{
    const bool found = deleteMatching(folder, QStringLiteral("P*.lck"));
    if (found)
        St().CleanupFlags[0] = 1;
    return found;
}

bool ClearFileAttrs(const QString& folder)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QFileInfo& f : files)
        if ((f.permissions() & readWrite) != readWrite)
            QFile::setPermissions(f.absoluteFilePath(), f.permissions() | readWrite);
    return true;
}

bool DeleteDirTree(const QString& folder)
{
    // An empty name would mean the current folder.
    if (folder.isEmpty())
        return false;
    // A link name with a trailing slash would resolve to its target, so the slashes go before the
    // link test; a lone "/" is kept.
    QString top = folder;
    while (top.size() > 1 && top.endsWith(u'/'))
        top.chop(1);
    if (QFileInfo(top).isSymLink())
        return QFile::remove(top);
    return deleteTree(withDelim(top));
}

QString MissingPathDelim(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\'))
        return {};
    return QStringLiteral("/");
}
