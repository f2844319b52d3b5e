#pragma once
// What the group list and the last-records windows show, without the
// windows: the fixed-column lines of a group's members with the time of their
// last poll-book record, red when it lags behind the group; and the last
// record of each archive table of one corrector.

#include "database/JoinLines.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// A member row of the group: directory fields 4, 3, 9 and the text of its
// last poll-book time ("" when it has none); `known` the directory holds it.
struct ListGrMember {
    QString type, serial, owner, last;
    bool known = true;
};

// "|" + number to 3 + "|" + type to 12 + "|" + serial to 9 + "|" + owner (its
// first 32 characters) to 32 + "|" + time (or "--") to 19 + "|".
QString ListGrLine(int number, const ListGrMember& m);
// Dash line, heading, dash line.
QStringList ListGrHeader();
// The type and the serial of a list line, read back from their columns.
QString ListGrLineType(const QString& line);
QString ListGrLineSerial(const QString& line);

// 10 minutes a member as "HH:mm" with the hours cut to 23, in minutes.
int ListGrMarginMinutes(int members);
// One line a member the directory holds, numbered by its member row from 1;
// red when it has no record or its last record is older than the group's
// newest by more than the margin of all the member rows.
std::vector<InkLine> ListGrLines(const std::vector<ListGrMember>& members);

// The text of the last poll-book record's time of a corrector; "" when none.
QString LastPollBookTime(const QString& id);

// ---- last records ---------------------------------------------------------------
inline constexpr int LastWrRows = 10;   // row 0 the heading
using LastWrGrid = std::array<std::array<QString, 3>, LastWrRows>;
// The fixed texts: the heading row and the archive names of column 0.
LastWrGrid LastWrFixedTexts();
// Columns 1 and 2 of rows 1..9 for the corrector `id`, which the directory
// holds: when each archive's last record was written and its device time.
void FillLastWrGrid(LastWrGrid& grid, const QString& id, bool newer);
// The saved text: title, caption, then each row between dash lines.
QStringList LastWrText(const LastWrGrid& grid, const QString& caption);

// Texts of both windows (triples: Ukrainian, Russian, English).
namespace ListGrText {
enum : int {
    ListCaption, Loading, SaveHint, PollHint, LastWrHint, ExitHint, Chosen, NoDevice, Busy, NoData, StartQuestion,
    LastWrTitle, LastWrLoading, Written, DeviceTime, Hourly, Daily, Monthly, Changes, Alarms, Operational,
    Special, Measured, LastPoll, SavedTitle, Owner, NoDataInDb, FileFilter, HeadNo, HeadType, HeadSerial,
    HeadOwner, HeadTime, SaveCaption, PollCaption, LastWrCaption, ExitCaption, Count
};
}
QString ListGrTx(int row);
