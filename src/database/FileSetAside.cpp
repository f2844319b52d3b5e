/*
 * Takes files out of the way by renaming them into a folder of their own under Current/, and
 * renames them back on demand. A job calls moveAside, then discard when it succeeded or putBack
 * when it failed; m_moved lists the renames still in force and m_paths the table files among them.
 * Each move is noted in the folder's places file before it happens, and RestoreLeftAside reads
 * those notes when the object that made them is gone. The rename hook is shared by the whole
 * program.
 */
#include "database/FileSetAside.h"

#include "common/TextFile.h"
#include "database/DbStore.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

std::function<bool(const QString&, const QString&)> g_renameFails;

// The engine's rollback journal beside a table file: moved with its file,
// so that it is never rolled back into another file later put at that path.
QString JournalOf(const QString& path) { return path + QStringLiteral("-journal"); }

// In the folder aside, one line a move: the name aside, a tab, the place it
// came from (relative to the program folder when inside it).  Hidden, so
// that the folder lists the files aside alone.
const QString kPlacesName = QStringLiteral(".places");

// With ExeDir "/app/", "/app/Current/a.db" is noted as "Current/a.db". placePath resolves it
// against the ExeDir of the restoring run, so the note still holds if the program folder has
// moved.
QString placeText(const QString& path)
{
    const QString& home = St().ExeDir;
    return path.startsWith(home) ? path.mid(home.size()) : path;
}

QString placePath(const QString& text) { return QDir::isAbsolutePath(text) ? text : St().ExeDir + text; }

}   // namespace

void SetRenameFailureForTest(std::function<bool(const QString& from, const QString& to)> fails)
{
    g_renameFails = std::move(fails);
}

bool RenameFile(const QString& from, const QString& to)
{
    if (g_renameFails && g_renameFails(from, to))
        return false;
    return QFile::rename(from, to);
}

FileSetAside::FileSetAside(const QString& tag) : m_tag(tag) {}

FileSetAside::~FileSetAside()
{
    if (m_folder.isEmpty())
        return;
    // rmdir removes only an empty folder, so the places file must go first. While files are still
    // aside it stays, because RestoreLeftAside needs it to find their places.
    if (m_moved.empty())
        QFile::remove(m_folder + kPlacesName);
    QDir().rmdir(m_folder);
}

bool FileSetAside::ensureFolder()
{
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return true;
    const QString base = St().ExeDir + QStringLiteral("Current/");
    QDir().mkpath(base);
    // The limit ends the loop when mkdir fails for another reason than a taken name, such as a
    // folder that cannot be written.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString dir = base + m_tag + u'.'
                            + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) + u'/';
        // mkdir fails on an existing folder, so two sets never share one.
        if (QDir().mkdir(dir)) {
            m_folder = dir;
            return true;
        }
    }
    return false;
}

bool FileSetAside::moveOne(const QString& from, QString* failedPath)
{
    // Files of several folders may share a name; the serial keeps them apart.
    const QString to = m_folder + QString::number(++m_serial) + u'_' + QFileInfo(from).fileName();
    CloseTableFile(from);
    const auto noted = [this](const QString& place, const QString& aside) {
        return AppendTextLines(m_folder + kPlacesName, {QFileInfo(aside).fileName() + u'\t' + placeText(place)});
    };
    // The note comes before the rename, so a job killed between the two leaves no file aside
    // without its place. A note whose rename then failed is passed over by RestoreLeftAside, as
    // there is no such file aside.
    if (!noted(from, to) || !RenameFile(from, to)) {
        if (failedPath)
            *failedPath = from;
        return false;
    }
    // Recorded before the journal is tried: if the journal fails, moveAside finds the table file
    // here and moves it back.
    m_moved.push_back({from, to});
    m_paths << from;
    const QString journal = JournalOf(from);
    if (QFileInfo::exists(journal)) {
        if (!noted(journal, JournalOf(to)) || !RenameFile(journal, JournalOf(to))) {
            if (failedPath)
                *failedPath = journal;
            return false;
        }
        m_moved.push_back({journal, JournalOf(to)});
    }
    return true;
}

bool FileSetAside::backOne(const Moved& m) { return RenameFile(m.to, m.from); }

bool FileSetAside::moveAside(const QStringList& paths, QString* failedPath)
{
    // These marks limit the undo to this call; files set aside by earlier calls stay aside.
    const std::size_t movedBefore = m_moved.size();
    const qsizetype pathsBefore = m_paths.size();
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        if (!ensureFolder()) {
            if (failedPath)
                *failedPath = path;
        } else if (moveOne(path, failedPath)) {
            continue;
        }
        // All or nothing: what this call moved goes back.
        while (m_moved.size() > movedBefore) {
            backOne(m_moved.back());
            m_moved.pop_back();
        }
        m_paths.resize(pathsBefore);
        return false;
    }
    return true;
}

// Goes on after a failure, so one stuck file does not keep the others aside. What stayed becomes
// the new set, and a second call tries just those. RenameFile replaces nothing, so whatever the
// job put at an old path must be gone first.
bool FileSetAside::putBack(QString* failedPath)
{
    std::vector<Moved> stayed;
    QStringList stayedPaths;
    bool ok = true;
    for (const Moved& m : m_moved) {
        CloseTableFile(m.from);
        if (backOne(m))
            continue;
        if (ok && failedPath)
            *failedPath = m.from;
        ok = false;
        stayed.push_back(m);
        // Journals are never in m_paths, so this keeps them out of the reported paths.
        if (m_paths.contains(m.from))
            stayedPaths << m.from;
    }
    m_moved = std::move(stayed);
    m_paths = stayedPaths;
    return ok;
}

void FileSetAside::discard()
{
    for (const Moved& m : m_moved)
        QFile::remove(m.to);
    m_moved.clear();
    m_paths.clear();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    // With the name cleared, the next moveAside makes a new folder.
    m_folder.clear();
}

QStringList FileSetAside::movedPaths() const { return m_paths; }

// Works through the notes in move order. A table's line comes before its journal's, so `restored`
// already holds the table when the journal is judged.
QStringList RestoreLeftAside(const QString& tag)
{
    QStringList restored;
    const QDir base(St().ExeDir + QStringLiteral("Current/"));
    for (const QString& name : base.entryList({tag + QStringLiteral(".*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = base.filePath(name) + u'/';
        const std::optional<QStringList> lines = ReadTextLines(folder + kPlacesName);
        if (!lines)
            continue;
        for (const QString& line : *lines) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab <= 0)
                continue;
            const QString aside = folder + line.left(tab);
            const QString place = placePath(line.mid(tab + 1));
            // A journal rolled back into another table would tear it.
            const bool journal = place.endsWith(QStringLiteral("-journal"));
            // The 8 is the length of "-journal": "a.db-journal" is checked against "a.db".
            if (journal && !restored.contains(place.chopped(8)))
                continue;
            if (!QFileInfo::exists(aside) || QFileInfo::exists(place))
                continue;
            QDir().mkpath(QFileInfo(place).absolutePath());
            if (RenameFile(aside, place) && !journal)
                restored << place;
        }
        // A file whose place was taken keeps the folder and its notes, so a later start can try it
        // again.
        if (QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
            QFile::remove(folder + kPlacesName);
            QDir().rmdir(folder);
        }
    }
    return restored;
}
