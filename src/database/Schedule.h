#pragma once
// The day's polling schedule without its grid: the rows made from the groups'
// time windows and periods, their results, the row that is due at a minute of
// the day, and the results of today's journal that a restart takes back.

#include "database/Journal.h"

#include <QString>
#include <vector>

// A group as the schedule reads it: its name and its time plan, the text of
// its group-list line from character 21 with the blanks removed
// ("/08:00-12:00-00:20/12:00-13:00-00:00/").
struct ScheduleGroup {
    QString name, plan;
};

// One window of a plan, its texts as stored.
struct PlanWindow {
    QString beg, end, period;
};
// The windows of a plan: fields of 5 characters at 2, 8 and 14, then every 18
// characters on; the plan ends at an empty or malformed field, and a plan
// shorter than 8 characters has none.
std::vector<PlanWindow> PlanWindows(const QString& plan);

namespace PollResult {
enum : int { Waiting = 0, Running, Norm, Error, Skipped, Count };
}
// "--", "опрос", "норма", "ошибка", "пропущ.": the journal keeps the same texts.
QString PollResultText(int result);
// The cycle states "ожидание" (0) and "опрос" (1) in the interface language.
QString PollStateText(int state);

struct ScheduleRow {
    QString group, beg, end;
    QString finished = QStringLiteral("--");   // time the row's poll ended
    QString result = QStringLiteral("--");
};

// Two-digit hour, the time separator, two-digit minute; an hour above 23
// gives midnight.
QString MinutesToHHMM(int minutes);
// Minutes of an "HH:MM" text, or -1 when it is none.
int ScheduleMinutes(const QString& hhmm);

// The rows of the day in the order of their begin minute; rows of the same
// minute keep the group order and then the window order.
std::vector<ScheduleRow> BuildScheduleRows(const std::vector<ScheduleGroup>& groups);

// Marks every waiting row whose end has passed "пропущ." and answers the
// index of the first waiting row that runs at `now` (minutes of the day), -1
// when none.  An end of midnight counts as 1440.
int DueScheduleRow(std::vector<ScheduleRow>& rows, int now);
bool AnyPendingRow(const std::vector<ScheduleRow>& rows);
// The index of the first waiting row, 0 when none.
int FirstPendingRow(const std::vector<ScheduleRow>& rows);

// Row numbers from 1, for the journal's renumbering.
std::vector<ScheduleRowRef> ScheduleRefs(const std::vector<ScheduleRow>& rows);

// A group-run record of today's journal written by the timed polling.
struct ScheduleResult {
    int row = 0;   // from 1
    QString finished, result;
};
std::vector<ScheduleResult> ReadScheduleResults();
// Takes the results back into the rows they name; other numbers are left out.
void ApplyScheduleResults(std::vector<ScheduleRow>& rows, const std::vector<ScheduleResult>& results);

// The schedule panel's texts (triples: Ukrainian, Russian, English).
namespace ScheduleText {
enum : int {
    HeadNo, HeadGroup, HeadBeg, HeadEnd, HeadPolled, HeadResult, DateCaption, NextRow, RowExchanges, DayExchanges,
    NextRowHint, RowExchangesHint, DayExchangesHint, Count
};
}
QString ScheduleTx(int row);
