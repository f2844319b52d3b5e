#pragma once
// Checking and repairing the table files at start-up (integrity check,
// REINDEX and VACUUM of every table file, bounded in time), and the rebuild
// marker that tells, in a shared synchronisation folder, which kind of
// program last wrote the database.

#include <QString>
#include <QStringList>

inline constexpr char RebuildMarkerRel[] = "Rebuild/c_YD.000";
inline constexpr char CurrentMarkerRel[] = "Current/c_YD.000";
inline constexpr int RebuildMarkerSize = 128;

struct RebuildResult {
    bool ran = false;          // the check could run at all
    bool timedOut = false;     // the time ran out before every file was done
    int checked = 0;           // files checked and compacted
    QStringList damaged;       // files that failed the integrity check (left as they are)
};

// The table files of every database folder under the program folder.
QStringList DatabaseTableFiles();

// Only with the table check-and-repair setting on: checks every table file
// within the time limit, keeping the window alive between files, and says
// what it could not do; sets CleanupFlags[3] when it has ended.
RebuildResult RunDbRebuildTool();
void SetRebuildTimeLimit(int ms);

bool WriteRebuildMarker();
bool CheckRebuildMarker();
bool CopyRebuildMarker();
