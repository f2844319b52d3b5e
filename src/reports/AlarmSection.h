#pragma once
// The alarm section of a classic corrector's report: gas day by gas day,
// every change of the alarm word in the alarm archive (BEGIN and END rows,
// CONTINUE rows for what is still active when a day opens), a total line per
// day, the month or period total and the summed duration of every alarm.
// One walk serves both sources: the corrector's alarm table in the database
// and the alarm grid of the corrector window.

#include <QDateTime>
#include <QString>
#include <array>

// Duration accumulator of one display position; times in days.
struct AlarmDurationSlot {
    bool occurred = false, active = false;
    double start = 0, running = 0, total = 0;
};
std::array<AlarmDurationSlot, 16>& AlarmDurations();

void ResetAlarmDurations();
// Feeds one record (its date-time, the start of its gas day) into the slots,
// with the words in AlarmSt().AlarmWordCur and AlarmWordPrev.
void AccumulateAlarmDurations(const QDateTime& at, const QDateTime& dayStart);
// One duration line per position that occurred.
void PrintAlarmDurations();

// False when the period cannot be set up or the run was stopped before.
bool PrintAlarmsFromBD();
void PrintAlarmsFromGrid();
