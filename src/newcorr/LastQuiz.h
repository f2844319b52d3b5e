#pragma once
// The last-poll file of a newer device (LastQuiz/lq_<prefix><serial>.prb):
// fourteen records of 528 bytes, record k for selection kind k, each with a
// plain CRC over its first 526 bytes.  The fields of a record past its
// header and positions are kept as found whenever it is rewritten.

#include <QByteArray>
#include <QString>
#include <cstdint>

class QTableWidget;

inline constexpr int kLastQuizRecord = 528;
inline constexpr int kLastQuizRecords = 14;
inline constexpr qint64 kLastQuizBytes = qint64(kLastQuizRecords) * kLastQuizRecord;
// A file must hold more than 13 records' worth of bytes to be loaded.
inline constexpr qint64 kLastQuizLoadMin = 13 * kLastQuizRecord - 1;

// Field offsets of a record.
namespace LqField {
enum : int {
    Kind = 0, Serial = 1, Cfg0 = 5, Cfg1 = 7, Cfg2 = 9, DateWrFl = 11, State = 15, DevTime = 16, RecNumber = 20,
    DevPage = 22, DevSlot = 24, StartTime = 26, StartPage = 30, StartSlot = 32, StopTime = 34, StopPage = 38,
    StopSlot = 40, HeadEnd = 26, StartEnd = 34, StopEnd = 42, Crc = 526,
};
}

// The last-poll file of a device identifier; empty for a text that is no
// corrector identifier (a serial read from the device may hold anything).
QString LastQuizFileName(const QString& identifier);
// The last-poll file of the current device-kind prefix and a serial.
QString LastQuizPathForSerial(const QString& serial);
// The last-poll file that belongs to a page file (same identifier).
QString LastQuizPathForPageFile(const QString& pageFilePath);

bool CreateLastQuizFile(const QString& serial);
bool OpenLastQuizByPath(const QString& path);
bool OpenLastQuizForSerial(const QString& serial);
bool LastQuizOpen();
bool fReadFil_LastQuiz();
bool fWriteFil_LastQuiz(const QByteArray& bytes);
// Positions the open file at record k.
bool SeekLastQuizRecord(int k);
void CloseLastQuizFile();
// The record read last.
QByteArray& LastQuizRecord();

void LoadLastQuizRecord(int k);
bool LoadLastQuizFile(const QString& serial);
bool OpenLastQuizFile(const QString& pageFilePath);
void LoadLastQuizForSelected();
void RefreshLastQuizHeads();
// After page 4 of a device has been decoded.
void SyncLastQuizFile();
void SetKindStart(std::uint8_t state, int k);
void SetKindStartStop(std::uint8_t state, int k);

// The exchange window's summary grid (SG_ArcLG); null detaches it.
void SetReadSummaryGrid(QTableWidget* grid);
void SetupReadSummaryGrid(QTableWidget& grid);
void ShowReadSummary();
// The text of one cell of the summary: row 1..8, column 0..16.
QString ReadSummaryCell(int row, int column);
