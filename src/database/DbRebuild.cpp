/*
 * Checks, reindexes and compacts the table files one after another, and writes, copies and checks
 * a small marker file about who last wrote the database. RunDbRebuildTool takes the sorted list
 * from DatabaseTableFiles and gives each file to CheckFile until the time limit is reached, then
 * reports the damaged files together. The marker goes a separate way: WriteRebuildMarker puts it
 * in the program's own Rebuild folder, and CopyRebuildMarker brings the one from the
 * synchronisation folder to Current, where CheckRebuildMarker reads it.
 */
#include "database/DbRebuild.h"

#include "common/FileUtil.h"
#include "common/Wait.h"
#include "database/DbStore.h"
#include "database/DbTexts.h"
#include "database/TableKinds.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <set>

namespace {

int g_limitMs = 120000;

// The three marker bytes come from the settings version tag; the writer
// byte names the viewer or any other edition.
const QByteArray kTag = QByteArrayLiteral(LinkSettingsTag);
// All offsets must stay below RebuildMarkerSize and apart from kWriterPos, which is written after
// the marks and would overwrite one.
constexpr int kMarkPos[3] = {17, 63, 101};
constexpr int kWriterPos = 40;
constexpr char kWriterViewer = char(0xA5);
constexpr char kWriterOther = char(0x3C);

// Needs a tag of at least one character. A tag AB, for example, gives 0x41 ^ 0x5A = 0x1B, 0x42 ^
// 0xC3 = 0x81 and the sum 0x83, cut to its low byte.
std::array<char, 3> MarkValues()
{
    int sum = 0;
    for (char c : kTag)
        sum += static_cast<unsigned char>(c);
    return {static_cast<char>(kTag.front() ^ 0x5A), static_cast<char>(kTag.back() ^ 0xC3),
            static_cast<char>(sum & 0xFF)};
}

// Checks and compacts one file on a connection of its own, so that a damaged
// file is noted rather than shown to the user in a box.
enum class FileState { Ok, Damaged, Busy };

FileState CheckFile(const QString& path)
{
    static int serial = 0;
    const QString name = QStringLiteral("sorn_rebuild_%1").arg(++serial);
    // Stands unless a later step changes it, so a file that does not open counts as damaged.
    FileState state = FileState::Damaged;
    {
        // The handle and the query live in this block because removeDatabase needs them gone
        // first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                && q.value(0).toString() == QStringLiteral("ok")) {
                // VACUUM fails while a statement is still reading, so the result of the check is
                // let go first. A failure from here on counts as Busy, since the content has
                // already passed.
                q.finish();
                state = q.exec(QStringLiteral("REINDEX")) && q.exec(QStringLiteral("VACUUM")) ? FileState::Ok
                                                                                              : FileState::Busy;
            } else if (DbCodeOfSqlite(q.lastError().nativeErrorCode().toInt()) == DbCode::TableLocked) {
                state = FileState::Busy;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return state;
}

}   // namespace

void SetRebuildTimeLimit(int ms) { g_limitMs = ms; }

QStringList DatabaseTableFiles()
{
    // Several kinds may share a folder; the set has each one scanned once.
    std::set<QString> folders;
    for (int k = 1; k <= TableKindCount; ++k)
        folders.insert(QString::fromLatin1(KindInfo(k)->folder));
    QStringList files;
    for (const QString& folder : folders) {
        const QString dir = St().ExeDir + folder;
        // The journal keeps a folder per month below its own.
        QDirIterator all(dir, QDir::Files | QDir::NoSymLinks,
                         folder == QLatin1String(KindInfo(Kind::Join)->folder) ? QDirIterator::Subdirectories
                                                                                 : QDirIterator::NoIteratorFlags);
        while (all.hasNext()) {
            const QString f = all.next();
            if (f.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
                files << f;
        }
    }
    files.sort();
    return files;
}

RebuildResult RunDbRebuildTool()
{
    RebuildResult r;
    if (!St().TableRepairOn)
        return r;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        ReportError(Tx(DbRebuildTexts, DbRebuildRow::NotRun));
        St().CleanupFlags[3] = 1;
        return r;
    }
    r.ran = true;
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : DatabaseTableFiles()) {
        // Tested before a file is begun, never during one, so a long VACUUM can end past the
        // limit. Files not reached appear neither in checked nor in damaged.
        if (clock.elapsed() >= g_limitMs) {
            r.timedOut = true;
            break;
        }
        switch (CheckFile(file)) {
        case FileState::Ok: ++r.checked; break;
        case FileState::Damaged: r.damaged << file; break;
        case FileState::Busy: break;   // another program holds it; the next start checks it
        }
        DelayMs(0);
    }
    for (const QString& file : r.damaged)
        ReportError(Tx(DbRebuildTexts, DbRebuildRow::Damaged) + QDir::toNativeSeparators(file));
    if (r.timedOut)
        ReportError(Tx(DbRebuildTexts, DbRebuildRow::TimedOut));
    St().CleanupFlags[3] = 1;
    return r;
}

bool WriteRebuildMarker()
{
    const QString path = St().ExeDir + QString::fromLatin1(RebuildMarkerRel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Random filler first, then the fixed bytes over it; the other order would destroy them.
    QByteArray bytes(RebuildMarkerSize, '\0');
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const auto marks = MarkValues();
    for (int i = 0; i < 3; ++i)
        bytes[kMarkPos[i]] = marks[static_cast<std::size_t>(i)];
    bytes[kWriterPos] = St().Edition == 2 ? kWriterViewer : kWriterOther;
    return f.write(bytes) == bytes.size();
}

bool CheckRebuildMarker()
{
    QFile f(St().ExeDir + QString::fromLatin1(CurrentMarkerRel));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(RebuildMarkerSize);
    // A short file must be refused here, because the offsets below reach up to 101.
    if (bytes.size() < RebuildMarkerSize)
        return false;
    const auto marks = MarkValues();
    for (int i = 0; i < 3; ++i)
        if (bytes[kMarkPos[i]] != marks[static_cast<std::size_t>(i)])
            return false;
    const QString sync = St().SynchDir + MissingPathDelim(St().SynchDir);
    // The program found in the synchronisation folder decides which writer byte is accepted; with
    // neither there, the writer byte is not looked at.
    if (QFileInfo::exists(sync + QStringLiteral("Sorn_V.exe")) && bytes[kWriterPos] != kWriterViewer)
        return false;
    if (QFileInfo::exists(sync + QStringLiteral("Sorn_D.exe")) && bytes[kWriterPos] != kWriterOther)
        return false;
    return true;
}

bool CopyRebuildMarker()
{
    const QString sync = St().SynchDir + MissingPathDelim(St().SynchDir);
    const QString source = sync + QString::fromLatin1(RebuildMarkerRel);
    if (!QFileInfo::exists(source))
        return false;
    const QString target = St().ExeDir + QString::fromLatin1(CurrentMarkerRel);
    // QFile::copy does not overwrite, so the former marker has to go first; if it cannot be
    // removed, it stays and nothing is copied.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile src(source);
    if (!src.copy(target)) {
        ErrorBox(QStringLiteral("Ошибка! при копировании файла ") + QDir::toNativeSeparators(source)
                 + QStringLiteral(" - код ошибки: ") + QString::number(src.error()));
        return false;
    }
    return CheckRebuildMarker();
}
