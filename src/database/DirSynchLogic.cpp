/*
 * Runs the copy script line by line: each line becomes an operation number with three path fields,
 * runLine expands it into relative paths, and SyncOneFile brings the program folder's copy of each
 * path into line with the synchronisation folder. Lists copied by earlier lines are read again
 * when later lines need them, so the order of the script counts. A file that fails is reported and
 * the run goes on with the next line; a stop request or a folder that no longer holds the program
 * ends it. Paths are plain joins, so both base folders must end in "/".
 */
#include "database/DirSynchLogic.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "database/DbStore.h"
#include "database/FileSetAside.h"
#include "database/Groups.h"
#include "database/TableFileCheck.h"
#include "database/TableKinds.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kAsideTag = QStringLiteral("sync");
const QString kCopySuffix = QStringLiteral(".syn");

QString programPath(const QString& rel) { return St().ExeDir + rel; }

void logLine(const QString& line) { AppendTextLines(programPath(QString::fromLatin1(SyncErrorLogRel)), {line}); }

// True for a rooted path, a ".." part or a drive letter, "C:x" included. It splits at "/" alone,
// so backslashes must have been turned before the call.
bool leadsOut(const QString& field)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return field.startsWith(u'/') || field.split(u'/').contains(QStringLiteral("..")) || drive.match(field).hasMatch();
}

// The number shown is a QFileDevice::FileError value, for example 5 for OpenError or 10 for
// RenameError.
void copyError(const QString& source, int code)
{
    MsgBox(GroupTx(GroupText::CopyError) + QDir::toNativeSeparators(source) + GroupTx(GroupText::ErrorCode)
           + QString::number(code));
}

// Lines of a program-folder list file, blanks removed, empty ones left out.
QStringList listLines(const QString& rel)
{
    // A file that can't be read counts as an empty list, so the operations that walk it do nothing
    // and still succeed.
    QStringList out;
    for (const QString& line : ReadTextLines(programPath(rel)).value_or(QStringList())) {
        const QString s = StripSpaces(line);
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

}   // namespace

std::optional<SyncScriptLine> ParseSyncScriptLine(const QString& line)
{
    QString s = StripSpaces(line);
    // Without a "/" indexOf gives -1, and left(-1) keeps the whole line. The cut must come before
    // "\" is turned into "/", or it would end the line at its first folder: "1*Work\*A.db/note"
    // gives op 1, folder "Work/" and name "A.db".
    s = s.left(s.indexOf(u'/'));
    if (s.isEmpty())
        return std::nullopt;
    const QStringList f = s.split(u'*');
    SyncScriptLine out;
    out.op = f.value(0).toInt();
    out.folder = f.value(1).replace(u'\\', u'/');
    out.name = f.value(2).replace(u'\\', u'/');
    out.suffix = f.value(3).replace(u'\\', u'/');
    // The joined text is tested as well, because two harmless fields can form a ".." together:
    // "a/." and "./b" make "a/../b".
    out.refused = leadsOut(out.folder) || leadsOut(out.name) || leadsOut(out.suffix)
                  || leadsOut(out.folder + out.name + out.suffix);
    return out;
}

bool SyncFolderHoldsProgram(const QString& folder)
{
    // A folder that can't be reached lists no files and so gives false, the same answer as a
    // folder without the program.
    return !QDir(folder).entryList({QStringLiteral("Sorn*"), QStringLiteral("nSorn*")}, QDir::Files).isEmpty();
}

bool& SynchGoOn()
{
    static bool goOn = false;
    return goOn;
}

void OpenSyncErrorLog()
{
    const QString path = programPath(QString::fromLatin1(SyncErrorLogRel));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
}

void RestoreSyncLeftovers()
{
    for (const QString& place : RestoreLeftAside(kAsideTag))
        QFile::remove(place + kCopySuffix);
}

DirSyncRun::DirSyncRun(const QString& syncDir) : m_syncDir(syncDir) {}

// The path under `base`, each part matched without regard to case when the
// exact spelling is absent (scripts and workplaces differ in case).
QString DirSyncRun::resolved(const QString& base, const QString& rel) const
{
    const QString exact = base + rel;
    if (QFileInfo::exists(exact))
        return exact;
    QString dir = base;
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        // Each folder is listed once per run, under its path with the trailing "/". For base
        // "D:/s/" and "WORK/a.db", a disk holding "Work/A.db" gives "D:/s/Work/A.db".
        auto names = m_entries.find(dir);
        if (names == m_entries.end()) {
            QHash<QString, QString> listed;
            for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                listed.insert(e.toCaseFolded(), e);
            names = m_entries.insert(dir, listed);
        }
        const QString found = names->value(parts[i].toCaseFolded());
        // A part found in no spelling gives back the path as asked, so callers see a missing file
        // or get the name for a new one.
        if (found.isEmpty())
            return exact;
        dir += found + (i + 1 < parts.size() ? QStringLiteral("/") : QString());
    }
    return dir;
}

// Keeps the listings true to the files this run makes and removes.
void DirSyncRun::noteEntry(const QString& path, bool present) const
{
    const QFileInfo info(path);
    // A folder not listed yet needs no note, as its first listing will show the change.
    const auto names = m_entries.find(info.path() + u'/');
    if (names == m_entries.end())
        return;
    if (present)
        names->insert(info.fileName().toCaseFolded(), info.fileName());
    else
        names->remove(info.fileName().toCaseFolded());
}

QString DirSyncRun::sourceOf(const QString& rel) const { return resolved(m_syncDir, rel); }

QStringList DirSyncRun::correctorIds() const
{
    QStringList ids;
    for (const QString& id : listLines(QString::fromLatin1(CorrectorListRel)))
        if (IsValidCorrectorId(id))
            ids << id;
        else
            logLine(id);
    return ids;
}

QStringList DirSyncRun::groupFiles() const
{
    static const QRegularExpression usable(QStringLiteral("^[A-Za-z0-9]{1,20}$"));
    QStringList files;
    for (const QString& line : ReadTextLines(programPath(QString::fromLatin1(GroupIndexRel))).value_or(QStringList())) {
        // The cut to 20 characters comes before the test, so a longer name is shortened and not
        // refused. The pattern keeps dots and slashes out of the path, and CurGroupFile ends on
        // the last usable name.
        const QString file = ExtractSlashField(line, 2).left(20);
        if (usable.match(file).hasMatch()) {
            files << file;
            Grp().CurGroupFile = file;
        }
    }
    return files;
}

bool DirSyncRun::SyncOneFile(const QString& rel, bool* folderGone)
{
    // The gauge moves before the work, so files that fail or need nothing count too.
    if (gaugeStep)
        gaugeStep();
    const QString target = resolved(St().ExeDir, rel);
    const QString source = sourceOf(rel);
    if (!QFileInfo::exists(source)) {
        // A missing source means a deletion only while the folder still holds the program;
        // otherwise the local file stays and the caller is told to end the run.
        if (!SyncFolderHoldsProgram(m_syncDir)) {
            copyError(source, QFileDevice::OpenError);
            if (folderGone)
                *folderGone = true;
            return false;
        }
        // Tables have no second part here: a ".val" absent on both sides is no news.
        if (rel.endsWith(QStringLiteral(".val"), Qt::CaseInsensitive) && !QFileInfo::exists(target))
            return true;
        // The table is closed first, since Windows can refuse to delete a file that is open.
        CloseTableFile(target);
        noteEntry(target, false);
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            MsgBox(GroupTx(GroupText::DeleteError) + QDir::toNativeSeparators(target) + GroupTx(GroupText::ErrorCode)
                   + QString::number(QFileDevice::RemoveError));
            return false;
        }
        logLine(QDir::toNativeSeparators(source));
        return true;
    }
    // The copy lands beside the target and replaces it only when whole.
    const QString copy = target + kCopySuffix;
    if (!QFileInfo(target).absoluteDir().exists()) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Listings taken before mkpath lack the new folders, so all of them are dropped and read
        // again on demand.
        m_entries.clear();
    }
    // QFile::copy does not overwrite, so a copy left from an earlier try would make this one fail.
    QFile::remove(copy);
    QFile src(source);
    bool ok = src.copy(copy);
    int code = int(src.error());
    if (ok && rel.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) && !IsProgramTableFile(copy)) {
        ok = false;
        code = QFileDevice::ReadError;
    }
    if (ok) {
        // The old file is only set aside until the rename has worked; when either step fails it is
        // put back and the new copy is dropped below.
        FileSetAside old(kAsideTag);
        ok = old.moveAside({target}) && RenameFile(copy, target);
        if (ok) {
            old.discard();
            noteEntry(target, true);
        }
        else
            old.putBack();
        if (!ok)
            code = QFileDevice::RenameError;
    }
    if (!ok) {
        QFile::remove(copy);
        copyError(source, code);
    }
    return ok;
}

bool DirSyncRun::runLine(const SyncScriptLine& line, bool* folderGone)
{
    const auto one = [&](const QString& rel) { return SyncOneFile(rel, folderGone); };
    switch (line.op) {
    case 1: {
        const bool ok = one(line.folder + line.name);
        // The script names the corrector list entirely in the folder field. Once it has been
        // handled, the gauge is scaled to its length: 12 correctors give a maximum of 120.
        if (line.folder.compare(QString::fromLatin1(CorrectorListRel), Qt::CaseInsensitive) == 0 && gaugeMax)
            gaugeMax(10 * int(listLines(QString::fromLatin1(CorrectorListRel)).size()));
        return ok;
    }
    case 2:
        for (const QString& id : correctorIds())
            if (!one(line.folder + line.name + id + line.suffix))
                return false;
        return true;
    case 3:
        // The ".val" part goes first, and if it fails the ".db" is not touched.
        return one(line.folder + line.name + QStringLiteral(".val")) && one(line.folder + line.name + QStringLiteral(".db"));
    case 4:
        for (const QString& id : correctorIds())
            if (!one(line.folder + line.name + id + QStringLiteral(".val"))
                || !one(line.folder + line.name + id + QStringLiteral(".db")))
                return false;
        return true;
    case 5:
        for (const QString& file : groupFiles())
            if (!one(line.folder + file))
                return false;
        return true;
    default: return true;
    }
}

DirSyncRun::Result DirSyncRun::runScript()
{
    // The script is read whole before the first copy, so a run that replaces the script itself
    // still finishes by the old lines.
    const std::optional<QStringList> lines = ReadTextLines(programPath(QString::fromLatin1(SyncScriptRel)));
    if (!lines)
        return Result::Done;
    for (const QString& text : *lines) {
        // Pumping first lets a click on the stop button be seen by the question right after it,
        // before another line starts.
        if (pump)
            pump();
        if (stopAsked && stopAsked())
            return Result::Stopped;
        const std::optional<SyncScriptLine> line = ParseSyncScriptLine(text);
        if (!line || line->op < 1 || line->op > 5)
            continue;
        if (line->refused) {
            logLine(StripSpaces(text));
            continue;
        }
        bool folderGone = false;
        // The result is left unused on purpose of the flow: a failed file ends its own line, while
        // only folderGone ends the run.
        runLine(*line, &folderGone);
        if (folderGone)
            return Result::FolderGone;
    }
    return Result::Done;
}
