#pragma once
// The split alarm tables of the newer correctors, nAlarmD/ad_<id>.db (the
// alarm grid) and nAlarmH/ah_<id>.db (the hourly alarm grid): the check that
// drops grid rows already stored and the writers; and the last-record moves
// of the old-format tables, which are only read.  Binding, creation and the
// selections of these kinds are those of every kind (DbTables, DbQueries).

#include <QDateTime>
#include <QString>

bool DropStoredAlarmDayRows(const QDateTime& from, const QDateTime& to);
bool DropStoredAlarmHourRows(const QDateTime& from, const QDateTime& to);

// False only when the database failed.
bool StoreAlarmDayRows(const QString& id);
bool StoreAlarmHourRows(const QString& id);

// Name of field n of the split alarm list.
QString AlarmFieldName(int n);

void GoLastAlarmDayRecord();
void GoLastAlarmHourRecord();
void GoLastOldHourRecord();
void GoLastOldDayRecord();
void GoLastOldMonRecord();
void GoLastOldChangRecord();
void GoLastOldOperRecord();
void GoLastOldSpecRecord();
void GoLastOldMeasRecord();
