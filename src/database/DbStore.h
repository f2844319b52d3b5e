#pragma once
// The table store: per table kind one bound table file, a table and a query
// over it, a data source that points at one of the two, and a cursor that
// the navigators move.  Each table is an SQLite file of its own (rollback
// journal, synchronous FULL); every value goes in bound.  Statements never
// stay open between calls, so a table file is free for copying whenever no
// write runs; the connections stay open (see AcquireConnection).
//
// Failures of the engine go to DbErrorHandler and give false; the caller's
// job stops there.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <vector>

#include "database/DbErrors.h"

enum class DataSource { Table, Query };

// ---- files and connections -------------------------------------------------
// Milliseconds an engine call waits for a file that another process holds.
void SetDbBusyTimeout(int ms);
// A connection to an existing table file (create: made when missing), with
// the store's settings; empty after the error box.  Release every name.
// A released connection stays open for the next user until its file is
// closed below; a file replaced or removed meanwhile is opened anew.
QString AcquireConnection(const QString& path, bool create = false);
void ReleaseConnection(const QString& name);
// Closes the tables and queries over a file and the file itself: every
// path that deletes, renames or replaces a table file calls this first.
void CloseTableFile(const QString& path);
// Closes every file that no table, query or caller uses.
void CloseIdleTableFiles();

// ---- binding ---------------------------------------------------------------
// Closes the kind's table and binds it to the file; nothing is created.
void BindTableFile(int kind, const QString& path);
QString BoundTablePath(int kind);
QString BoundTableFile(int kind);
// Creates the bound file with its fields and the placeholder record unless it
// exists; the file appears whole or not at all.
bool CreateBoundTable(int kind);
// Bind and create when missing: the binders of every kind come here.
bool BindAndCreate(int kind, const QString& path);

// The name of a field of a kind as an SQL identifier.
QString QuotedField(int kind, int n);

// ---- tables, queries, data sources ----------------------------------------
bool OpenTable(int kind);                     // opens the table (the data source is not moved)
void CloseTablesByMask(std::uint32_t mask);
void ResetQueriesByMask(std::uint32_t mask);  // closes table and query, data source to the query
void CloseAllStoreTables();                   // tables and queries of every kind (tests, shutdown)
void UnbindAllTables();                       // and forgets every binding (tests)
// Opens the query over the bound file: the records that match `where` ("" for
// all), in the order they were appended.  `where` holds "?" for each bound value.
bool OpenQuery(int kind, const QString& where, const QVariantList& binds);
void SetDataSource(int kind, DataSource source);
DataSource DataSourceOf(int kind);
bool IsTableOpen(int kind);
bool IsQueryOpen(int kind);

// ---- the data source's dataset --------------------------------------------
void NavFirst(int kind);
void NavPrior(int kind);
void NavNext(int kind);
void NavLast(int kind);
void GoLastRecord(int kind);                  // Next, then Last
int RecordCount(int kind);
int RecordPos(int kind);                      // 0-based; −1 when there is no record
bool SeekRecordKey(int kind, qint64 key);     // moves to the record with this key
void SeekRecordPos(int kind, int pos);        // moves to the 0-based position
// The selection text and values the data source shows, with the connection
// it reads through, for the viewer's grids; empty when nothing is open.
struct DatasetView {
    QString connection, sql;
    QVariantList binds;
};
DatasetView DataSourceView(int kind);

// What the viewer follows.
enum class DatasetEvent { Opened, Closing, Moved, Changed };
using DatasetObserver = std::function<void(int kind, DatasetEvent event)>;
void SetDatasetObserver(DatasetObserver observer);

// ---- fields ----------------------------------------------------------------
// The shown text of field n of the current record of kind t (see the kinds'
// mapping in the .cpp); empty without a record or field.  Control characters
// are dropped; at most 255 characters.
QString ReadTableField(int t, int n);

// ---- editing the table -----------------------------------------------------
bool InsertRecord(int kind);                  // a new record at the end, in edit state
bool EditRecord(int kind);                    // the table's current record
bool SetFieldText(int kind, int n, const QString& text);
bool SetFieldValue(int kind, int n, const QVariant& value);
bool PostRecord(int kind);
void CancelRecord(int kind);
bool IsEditing(int kind);
// Field n of the table of kinds 2..9 in insert or edit state; others nothing.
void WriteTableField(int t, int n, const QString& value);

// Values of one record to append, by field number (index 0 unused); an
// invalid QVariant leaves the field unset.
using RecordValues = std::vector<QVariant>;
// Appends the records to the bound file of a kind in one transaction: all of
// them, or none after the error report.  An open table of the kind then
// stands on the last record appended.
bool AppendRecords(int kind, const std::vector<RecordValues>& records);

// Deletes the first record (in table order) of the bound file of a kind
// that matches `where` ("?" for each bound value), after closing the kind's
// table; true when one was deleted.  Errors go to the handler.
bool DeleteFirstRecord(int kind, const QString& where, const QVariantList& binds);

// The stored form of a value for field n of a kind (the password field of
// the directory is sealed here); false with `error` set when it does not fit.
bool EncodeField(int kind, int n, const QVariant& value, QVariant* stored, QString* error);
