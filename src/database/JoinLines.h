#pragma once
// The poll journal as the viewer writes it: fixed columns of "|" cells, the
// report of one schedule row and the report of the whole day, each line with
// its colour; and the reading of the day's journal entries they are made of.

#include "database/Journal.h"

#include <QString>
#include <QVariantList>
#include <vector>

enum class Ink { Black, Blue, Red };
struct InkLine {
    QString text;
    Ink ink = Ink::Black;
    bool operator==(const InkLine&) const = default;
};

// The journal fields a report shows.
struct JournalEntry {
    QString time;     // 13, "HH:mm:ss"
    QString regime;   // 7, poll mode 0..3
    QString row;      // 11, schedule row number
    QString type;     // 4
    QString serial;   // 5
    QString beg;      // 9
    QString end;      // 10
    QString result;   // 14
};

namespace JoinCol {
enum : int { Mode = 0, Time, Group, Type, Serial, Row, Beg, End, Result, Count };
}
// "|" + text padded on the right to the column's width; a longer text stays whole.
QString JoinCell(int column, const QString& text);
// The column titles in the interface language.
QString JoinTitle(int column);
// The name of a poll mode number; empty outside 0..3.
QString JoinModeName(const QString& regime);

// Only a finished row ("норма", "ошибка") has journal entries to show.
bool ScheduleRowHasEntries(const QString& result);

std::vector<InkLine> RowJournalLines(const ScheduleRowRef& row, const std::vector<JournalEntry>& entries);
std::vector<InkLine> DayJournalLines(const std::vector<JournalEntry>& entries);

// The entries of today's journal that match `where` (with "?" for each bound
// value), in journal order; the journal is closed again.
std::vector<JournalEntry> ReadTodayJournal(const QString& where, const QVariantList& binds);
// The corrector entries of one schedule row, and those of every mode but 0.
std::vector<JournalEntry> ReadRowJournal(const QString& rowNumber);
std::vector<JournalEntry> ReadDayJournal();

// The viewer's texts (triples: Ukrainian, Russian, English).
namespace JoinText {
enum : int { NoData, Caption, Title, Count };
}
QString JoinTx(int row);
