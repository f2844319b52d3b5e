#pragma once
// Program settings of the database editions (Work/Tuning.000), the CSV
// delimiter, autostart with the session, and the marks of the viewer
// edition's synchronisation with a shared folder.

#include <QChar>
#include <QString>

inline constexpr char TuningFile[] = "Work/Tuning.000";
inline constexpr char DelimFile[] = "Current/Delim.000";
inline constexpr char SyncInstFile[] = "Synchr/Inst.000";
inline constexpr char SyncStartFile[] = "Synchr/Start.000";
inline constexpr char SyncWaitFile[] = "Synchr/Wait.000";

// Reads Work/Tuning.000 into the settings, applies the viewer edition's
// overrides, autostart and the clock style.  A missing file gives the
// defaults and touches neither autostart nor the clock.
void LoadTuning();

// Creates or removes the autostart entry of the dispatcher and viewer
// editions; an entry already there is never rewritten.
void ApplyAutostart();

// CSV writing is on for the archive letter ("hdmoi"; another letter counts as "h").
bool IsCsvArchiveOn(QChar letter);

// ListSep from the first character of Current/Delim.000 (blanks removed).
void LoadCsvDelimiter();

// Viewer edition: synchronisation on/off and minutes from Synchr/Inst.000,
// then the polling window's synchronisation fields.
void LoadSyncInstFile();
// Viewer edition: prepares the countdowns to the wait and start marks from
// the time since the last synchronisation began, removes old marks and starts
// the synchronisation timer.
void StartSyncWait();
bool CreateSyncStartFile();
bool CreateSyncWaitFile();
