#pragma once
// Two small services of the database: the image entry, the directory mark
// that ties a newer corrector to its stored memory image, and the poll
// journal, one table per day under Join/ into which the polling writes one
// row per event.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// ---- image entries -------------------------------------------------------------
// The directory's current record is an image entry: its comment (field 26)
// begins with 'N'.
bool IsImageEntry();
bool IsImageEntryMark(const QString& comment);
// The mark for the device in work: "N_pb_" + device file prefix + passport
// serial padded to six + ".prb".
QString ImageEntryComment();
// For an image entry: the newer-device flags set, PrbReplayName named after
// its page file and the page file replayed into the corrector window (through
// the configurator's replay hook); false, nothing done, for any other record.
bool ReplayEntryImage();
// The page file of the last replayed image entry.
QString& PrbReplayName();

// ---- poll journal ---------------------------------------------------------------
inline constexpr char JournalFolderRel[] = "Join/";

// What the polling window puts into the rows besides the event itself.
struct JournalContext {
    QString group;                 // the group of the run; "--" in mode 1
    QString scheduleBeg = QStringLiteral("00:00:00");
    QString scheduleEnd = QStringLiteral("00:00:00");
    QString scheduleRow = QStringLiteral("0");
    // Timed polling: the day ("YYMMDD") of the schedule the row belongs to,
    // whose journal takes the run's rows even after midnight; empty: today.
    QString scheduleDay{};
};

struct JournalState {
    bool JournalHasErrors = false;   // a row with another result than "норма" was written
    int ToutJoinTicks = 0;           // ticks of Timer_ToutJoin in the bind's wait
    QString JournalFileName, JournalPath;
    JournalContext context;
    // The polling window's Timer_ToutJoin; unset, the wait counts 100 ms by itself.
    std::function<void(bool on)> runToutJoin;
};
JournalState& JournalSt();

// The journal texts of the polling modes 0..3.
QString PollRegimeText(int regime);

// "Join/j_YYMM/" of today, or of `day` ("YYMMDD").
QString JournalMonthFolder();
QString JournalMonthFolder(const QString& day);
// Binds the journal of `day` ("YYMMDD") in its month's folder after waiting
// at most a second for the viewer to close it, creating folder and table when
// missing; false when the folder cannot be created.
bool BindJournalTable(const QString& day);
bool CreateJournalTable();
// Appends one row to today's journal (a timed run's to the journal of its
// schedule's day): a corrector row only for an identifier the directory
// holds, a general row always.
void WriteJournalRow(const QString& id, const QString& result, bool generalRow);

// Today's rows of `group` written by the schedule get flag "1".
void MarkGroupJournalRowsChanged(const QString& group);
// Schedule rows: number, group, begin "HH:mm", end "HH:mm".
struct ScheduleRowRef {
    QString number, group, beg, end;
};
// The schedule row of a journal row: the row of its group with its very begin
// and end, else the last one of its group that begins at or after its begin
// and ends at or before its end; "0" when none.
QString FindScheduleRow(const std::vector<ScheduleRowRef>& rows, const QString& group, const QString& beg,
                        const QString& end);
// Today's timed-run rows that no group change made stale, the group's and its
// correctors' alike, take the numbers of their rows in the new schedule.
void RenumberGeneralJournalRows(const std::vector<ScheduleRowRef>& rows);
