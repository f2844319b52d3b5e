#pragma once
// Folder synchronisation: the script Work/SynDir.000 names the files that
// are copied from the synchronisation folder into the program folder.  A
// local file is replaced only by a whole copy (a table only by one that is
// a table of this program); a file the folder lacks is logged in
// Current/ErrDS.000 and its local copy removed, but only while the folder
// still holds the program, so a folder that has gone never empties ours.

#include <QString>
#include <QStringList>
#include <QHash>
#include <functional>
#include <optional>

inline constexpr char SyncScriptRel[] = "Work/SynDir.000";
inline constexpr char SyncErrorLogRel[] = "Current/ErrDS.000";

struct SyncScriptLine {
    int op = 0;                            // 1..5; anything else is ignored
    QString folder, name, suffix;          // "/"-separated, relative
    bool refused = false;                  // a field leads out of the folders
};
// Blanks removed, the comment from the first "/" cut, fields split at "*"
// (a fifth and later are ignored), "\" read as "/".  Nothing for a line with
// no operation left.
std::optional<SyncScriptLine> ParseSyncScriptLine(const QString& line);

// Whether the folder holds the program (Sorn* or nSorn*, with or without ".exe").
bool SyncFolderHoldsProgram(const QString& folder);

// The verdict of the last synchronisation window: the start-up may go on.
bool& SynchGoOn();

// Creates Current/ErrDS.000 empty; a failure is not reported.
void OpenSyncErrorLog();

// At start-up: a local file that a synchronisation set aside and then died
// before its new copy took the place goes back, and that copy is dropped.
void RestoreSyncLeftovers();

class DirSyncRun {
public:
    // `syncDir` with a trailing "/".
    explicit DirSyncRun(const QString& syncDir);

    std::function<void()> gaugeStep;             // one file done
    std::function<void(int max)> gaugeMax;       // after the corrector list came over
    std::function<bool()> stopAsked;             // asked before each line
    std::function<void()> pump;                  // before each line: keep the window alive

    enum class Result { Done, Stopped, FolderGone };
    Result runScript();
    // One file, by its path relative to both folders; false when it failed
    // (the message shown).  A missing source while the folder has gone gives
    // false with `folderGone` set.
    bool SyncOneFile(const QString& rel, bool* folderGone = nullptr);

private:
    bool runLine(const SyncScriptLine& line, bool* folderGone);
    QString sourceOf(const QString& rel) const;
    QString resolved(const QString& base, const QString& rel) const;
    void noteEntry(const QString& path, bool present) const;
    QStringList correctorIds() const;
    QStringList groupFiles() const;

    QString m_syncDir;
    // Folder listings of this run, by case-folded name: a script names hundreds
    // of files in the same few folders, and each name may differ in case.
    mutable QHash<QString, QHash<QString, QString>> m_entries;
};
