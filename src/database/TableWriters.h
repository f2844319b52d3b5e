#pragma once
// The archive table writers: each appends the rows that the write driver
// chose and ordered (ArcWr().WrRowOrder) from its grid of the corrector
// window to the corrector's table, one record per row, in one transaction.
// Rows whose date is no date from 01.01.2000 to 24.11.2031 are left out.
// Each writer answers false only when the database failed; the records of
// that kind are then not stored, nor noted anywhere.

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "database/DbStore.h"

// The report protocol file the corrector window loaded last (kept by its
// loader), which the poll book names for data source 4.
struct WriterHooks {
    std::function<QString()> ProtocolFileName;
};
WriterHooks& WriterHook();

// The driver's order list holds at least one row.
bool HasRowsToWrite();

bool StoreHourlyRows(const QString& id);
bool StoreDailyRows(const QString& id);
bool StoreMonthlyRows(const QString& id);
bool StoreChangeRows(const QString& id);
bool StoreAlarmRows(const QString& id);
bool StoreOperRows(const QString& id);
bool StoreSpecRows(const QString& id);
bool StoreDailyEnergyRows(const QString& id);
bool StoreMonthlyEnergyRows(const QString& id);
bool StoreMeasurement(const QString& id);

// A value cell as the hourly, daily and monthly tables take it: an empty
// cell, or one with no figure, is stored as "0" (the empty one with the red
// log line "ОШИБКА ЗАПИСИ В БД!!!").
QString CheckedCell(const QString& cell);

// ---- shared with the driver and the split-alarm writers ---------------------------
class ArchiveGrid;
// The date (01.01.2000 to 24.11.2031) and the time to the minute of a grid
// row as the writers store them; a row with a date but no time is at
// midnight.  False when the date is not accepted.
bool GridRowStamp(const ArchiveGrid& grid, int row, QDate* date, QTime* time);
// One row of the order list with its normalised date and time.
struct OrderedRow {
    int row;            // grid row
    QDate date;
    QTime time;         // to the minute
    QDateTime dt;       // date and time
};
// What every writer sets: rows whose date is accepted, in order.
std::vector<OrderedRow> RowsToStore(int kind);
// A record of the kind with fields 2 to 5 set (identifier, corrector number,
// model name, now).
RecordValues NewRecord(int kind, const QString& id);
void SetField(RecordValues& rec, int n, const QVariant& value);
// Appends the records to the kind's table for the corrector.  Once they are
// committed: the tracking slot is noted, the written-kind position set and
// each grid row written to the poll CSV file of the letter (0s: none).
struct WriterTarget {
    int kind;
    int trackSlot;      // 0: none
    int writtenPos;     // 0: none
    char csvLetter;     // 0: none
    int csvRowKind;
};
bool AppendKindRecords(const QString& id, const WriterTarget& target, const std::vector<RecordValues>& records,
                       const std::vector<int>& gridRows);
