#pragma once
// Moving a set of table files out of the way and back, all or nothing: the
// files go into a fresh folder under Current/ so that a job that replaces
// them can restore every one when it fails half-way.  The folder notes where
// each file came from, so that what a killed job left aside can still go back.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FileSetAside {
public:
    // The folder Current/<tag>.<unique>/ is made on the first move.
    explicit FileSetAside(const QString& tag);
    // Removes its folder when nothing is left in it; files still aside stay
    // there, so that nothing is lost unnoticed.
    ~FileSetAside();
    FileSetAside(const FileSetAside&) = delete;
    FileSetAside& operator=(const FileSetAside&) = delete;

    // Closes the kept connections of each file and moves it aside, its
    // rollback journal with it; missing files are skipped.  On a failure puts
    // back what this call moved, sets *failedPath and gives false.
    bool moveAside(const QStringList& paths, QString* failedPath = nullptr);
    // Moves every file back to its place; one that cannot go back stays aside
    // (and in the set) and the first such path is given.
    bool putBack(QString* failedPath = nullptr);
    // Deletes the files aside and the folder.
    void discard();
    // Original paths, in move order.
    QStringList movedPaths() const;
    // The folder aside (empty before the first move).
    QString folder() const { return m_folder; }

private:
    struct Moved {
        QString from, to;
    };
    bool ensureFolder();
    bool moveOne(const QString& from, QString* failedPath);
    bool backOne(const Moved& m);

    QString m_tag;
    QString m_folder;
    int m_serial = 0;
    // Journals and files in move order; a journal follows its file.
    std::vector<Moved> m_moved;
    QStringList m_paths;
};

// At start-up, after a job of `tag` died: each file it left aside goes back
// to its place when nothing has taken that place since (a rollback journal
// only with its own table); one whose place was filled stays aside.  Gives
// the places restored.
QStringList RestoreLeftAside(const QString& tag);

// The one rename of table files; it never replaces an existing target.
bool RenameFile(const QString& from, const QString& to);
// Tests: a rename whose source or target the function accepts fails (a
// test may run as root, where permissions stop nothing).  Empty: none fails.
void SetRenameFailureForTest(std::function<bool(const QString& from, const QString& to)> fails);
