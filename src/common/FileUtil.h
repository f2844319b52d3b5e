#pragma once
// Housekeeping of the database and work folders.  A folder argument ends in
// "/" (one is assumed when missing); masks match without regard to case, as
// the table files carry upper- and lower-case extensions.

#include <QString>

// Delete every entry of the folder matching the mask, ignoring failures;
// true when at least one entry matched.
bool DeleteDbFiles(const QString& folder);     // *.db
bool DeleteValFiles(const QString& folder);    // *.val
bool DeleteQsqFiles(const QString& folder);    // _qsq*.db, temporary query tables; sets CleanupFlags[1]
bool DeleteLockFiles(const QString& folder);   // P*.lck, lock files; sets CleanupFlags[0]

// Gives the owner read and write on every file of the folder (files copied
// from read-only media); links are left alone.  Always true.
bool ClearFileAttrs(const QString& folder);

// Deletes the folder with everything below it.  Links are removed as links,
// never followed.  A file that cannot be deleted stops the work with an error
// box; false then, when the folder itself stays, or for an empty name.
bool DeleteDirTree(const QString& folder);

// "/" when the path ends in neither "/" nor "\", else empty (also for an
// empty path, so that no root path is ever built from nothing).
QString MissingPathDelim(const QString& path);
