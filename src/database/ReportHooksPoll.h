#pragma once
// What the archive writers need of the report unit: the track of the first
// and the last record appended per archive, which the poll book stores, and
// the poll CSV files under Ques_CSV/.  The report unit's own routines; they
// live here, in a namespace of their own, until the reports provide them.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class ArchiveGrid;

namespace PollTrack {

// Tracking kinds 2..9 (slot kind − 2): hourly, daily, monthly, interventions,
// alarm, hourly alarm, operational, special.
inline constexpr int TrackSlots = 8;
struct WrittenTrack {
    // [0] the first record appended, [1] the last; a null time reads as 01.01.2000 00:00.
    std::array<std::array<QDateTime, TrackSlots>, 2> WrittenRecTimes;
    std::array<std::array<std::int32_t, TrackSlots>, 2> WrittenRecNumbers;   // −1: none
};
WrittenTrack& Track();

// Every slot to 01.01.2000 00:00 and −1, and the parameter-file time to the
// same date; before a write and when a poll starts.
void ResetWrittenRecords();
// Notes the first and the last row of the write driver's order list under
// the kind; an empty list leaves the slots alone.
void NoteWrittenRecords(int kind);
// Record number in the first column of grid row `row` + 1 of the kind's
// grid (0 when it is no integer); 0 for the special archive, which has none.
std::int32_t GridRecordNumber(int kind, int row);

// ---- the archives a read asked for (PollBookMask, poll-book field 8) ---------
// '1' for a byte that is set, '0' otherwise.
QChar ByteToFlagChar(std::uint8_t b);
// Positions 2, 3, 4, 5, 6, 9 and 11 of the mask (hourly, daily, monthly,
// alarm, operational, interventions, service) from the flags of the classic
// read (ReadItemFlags), or all of them '1'; the other positions stay.
void FillTaskMaskFromReadFlags();
void FillTaskMaskAll();

// ---- poll CSV files ----------------------------------------------------------
bool CsvOn();
// Opens Ques_CSV/<letter><YYMMDD><HHmm>_<id>.csv when CSV writing is on for
// the archive letter ("hdmoi"); a second poll in the same minute adds to the
// file of that name.  CsvOn tells whether it is open; a file that cannot be
// made is reported (red in the polling log while a poll runs).
void OpenPollCsv(QChar letter, const QString& id);
// Row `row` of the grid of row kind 2 hourly, 3 daily, 4 monthly, 5
// interventions, 6 and 19 alarms, 7 operational, 20 hourly alarms; any other
// kind writes an empty line.  Nothing while no file is open.
void WritePollCsvRow(int kind, int row);
void WritePollCsvLine(const QString& line);
void ClosePollCsv();
// Every cell from column 0 on, each followed by the list separator (cells
// holding the separator, a quote or a line break quoted).
QString GridRowCsvLine(const ArchiveGrid& grid, int row);

}   // namespace PollTrack
