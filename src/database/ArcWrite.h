#pragma once
// The archive write driver: stores what is new in the archive grids of the
// corrector window into the corrector's tables.  Per archive kind, in a fixed
// order, it takes the rows with a date and time, drops rows that repeat an
// earlier row (hourly, daily, monthly) and rows already stored (record number
// modulo 65536 and date-time), orders the rest by date-time (ties keep grid
// order) and hands them to the kind's writer, which appends them in one
// transaction.  Around the archives: the parameter file, the energy tables,
// the measurement record and the poll-book record.
//
// Kinds are table kinds: 2 hourly, 3 daily, 4 monthly, 5 interventions,
// 6 alarm (classic), 7 operational, 8 special, 19 daily alarm and 20 hourly
// alarm (newer correctors).

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class ArchiveGrid;

struct ArcWriteState {
    // Per grid row index i (grid row i + 1): its date-time while the row is to
    // be written, null otherwise.
    std::vector<QDateTime> WrRowDateTime;
    std::vector<int> WrRowOrder;            // row indices in write order
    std::vector<QDateTime> WrRowKeys;       // date-time of each WrRowOrder entry
    int WrRowCount = -1;                    // RowCount − 1 of the grid prepared last
    QDateTime WrMinDateTime, WrMaxDateTime;
    bool DbWriteStop = false;               // the user's stop, honoured at the next tick
    int WrPumpCounter = 0;
    QDateTime LastStoredBefore;             // newest stored record before the write
    QDateTime ParamFileTime;                // parameter file written in this job; epoch = not
    bool MomentaryRead = false;             // the polling tasks read the momentary values
    bool DbFailed = false;                  // a database error ended the job
    QString CurrentId;                      // corrector of the running job
    int GaugeMax = 0, GaugePos = 0;
    std::function<void()> GaugeChanged;     // the write window follows the gauge
};
ArcWriteState& ArcWr();

enum class WriteOutcome { Done, NoCorrector, Stopped, Failed };

// The whole job for the corrector of the corrector window.
WriteOutcome WriteArchivesToDb();
// The job without its window: stop flag cleared, job, write no longer pending.
WriteOutcome RunArchiveWriteJob();

// Prepares the kind's grid; false when the user stopped or the database failed.
bool PrepareArchiveRows(int kind);
bool SelectNewRows(int kind);
// Progress tick with a message pump every 201st call; true when the user
// asked to stop.
bool WriteTick();
// Rows already stored in the kind's table between the two date-times lose
// their candidacy; false on a stop or a database error.
bool DropStoredRows(int kind, const QDateTime& from, const QDateTime& to);
bool DropStoredHourRows(const QDateTime& from, const QDateTime& to);
bool DropStoredDayRows(const QDateTime& from, const QDateTime& to);
bool DropStoredMonRows(const QDateTime& from, const QDateTime& to);
bool DropStoredChangRows(const QDateTime& from, const QDateTime& to);
bool DropStoredAlarmRows(const QDateTime& from, const QDateTime& to);
bool DropStoredOperRows(const QDateTime& from, const QDateTime& to);
bool DropStoredSpecRows(const QDateTime& from, const QDateTime& to);

// A grid date and time text: blank (after removing blanks), a date-time, or
// a text that is no date-time.
enum class DateTimeText { Blank, Valid, Bad };
DateTimeText TextToDateTimeOrZero(const QString& text, QDateTime* value);
// The log line of a row skipped for a date or time that does not convert.
void LogBadRowDateTime(const QString& text);

// 2 × the data rows of the eight archive grids, for the gauge.
int CountArchiveGridRows();
void SetGauge(int pos);

// The archive grid of a table kind (see above); the hourly grid for others.
ArchiveGrid& GridOfKind(int kind);

// WrittenKinds to eleven '0'; position p (1-based) to '1'.
void ClearPollWrittenMask();
void SetWrittenKind(int position);
