#pragma once
// The selections over the tables: the directory and the gas table, every
// per-corrector table of one corrector, ranges by date-time, the look-ups of
// a corrector and the last stored record of each archive.  Every selection
// but the look-ups by equality leaves out the placeholder record.  Values
// (identifiers, names, bounds) always go in bound.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Binds (when needed) and opens the kind's selection: `where` with its values
// over the kind's bound file; the table is opened too.
bool OpenSelection(int kind, const QString& where, const QVariantList& binds);
// "<identifier field> <> '0'": the all-records condition of a kind.
QString AllRecordsWhere(int kind);

// Walks the data source of a kind from its first record until the key stops
// changing or `work` answers false; answers how many records were visited.
int WalkSelection(int kind, const std::function<bool()>& work);

// ---- directory -------------------------------------------------------------
bool SelectDirectory();
bool LocateCorrector(const QString& id);
bool LocateCorrectorCloseTable(const QString& id);
bool IsCorrectorInDb(const QString& id);
void SyncDirectoryHeader(const QString& id);
// The check-list lines with their ticks, handed to the polling window.
void FillCorrectorChecklist(QStringList* lines = nullptr, QList<bool>* ticks = nullptr);
QString CorrectorChecklistLine(const QString& type, const QString& serial, const QString& owner,
                               const QString& id);
void WriteCorrectorListFile();
void EnsureEnergyTables();

// ---- gas -------------------------------------------------------------------
bool OpenGasQuery();
bool IsGasInDb(const QString& name);

// ---- per-corrector tables (nothing for an empty identifier) ------------------
bool OpenCorrectorQuery(int kind, const QString& id);
bool OpenHourQuery(const QString& id);
bool OpenDayQuery(const QString& id);
bool OpenMonQuery(const QString& id);
bool OpenChangQuery(const QString& id);
bool OpenAlarmQuery(const QString& id);
bool OpenOperQuery(const QString& id);
bool OpenSpecQuery(const QString& id);
bool OpenMeasQuery(const QString& id);
bool OpenBookQQuery(const QString& id);
bool OpenEdQuery(const QString& id);
bool OpenEmQuery(const QString& id);
bool OpenAlarmDayQuery(const QString& id);
bool OpenAlarmHourQuery(const QString& id);
bool OpenOldHourQuery(const QString& id);
bool OpenOldDayQuery(const QString& id);
bool OpenOldMonQuery(const QString& id);
bool OpenOldChangQuery(const QString& id);
bool OpenOldOperQuery(const QString& id);
bool OpenOldSpecQuery(const QString& id);
bool OpenOldMeasQuery(const QString& id);

// Records whose date-time field lies in [from, to]; true when at least one.
bool OpenRangeQuery(int kind, int dateTimeField, const QString& id, const QDateTime& from,
                    const QDateTime& to);
bool OpenMeasRange(const QString& id, const QDateTime& from, const QDateTime& to);
bool OpenSpecRange(const QString& id, const QDateTime& from, const QDateTime& to);
bool OpenOperRange(const QString& id, const QDateTime& from, const QDateTime& to);
bool OpenAlarmDayRange(const QString& id, const QDateTime& from, const QDateTime& to);
bool OpenAlarmHourRange(const QString& id, const QDateTime& from, const QDateTime& to);
// The same with the bounds as the program writes them ("dd.MM.yyyy[ HH:mm[:ss]]").
bool OpenMeasRange(const QString& id, const QString& from, const QString& to);
bool OpenSpecRange(const QString& id, const QString& from, const QString& to);
bool OpenOperRange(const QString& id, const QString& from, const QString& to);

// ---- last records ------------------------------------------------------------
void ReadLastRecords();
void ReadLastHourRecord(const QString& id);
void ReadLastDayRecord(const QString& id);
void ReadLastMonRecord(const QString& id);
void ReadLastAlarmRecord(const QString& id);
void ReadLastChangRecord(const QString& id);
void ReadLastOperRecord(const QString& id);
void ReadLastSpecRecord(const QString& id);
void ReadLastMeasRecord(const QString& id);
