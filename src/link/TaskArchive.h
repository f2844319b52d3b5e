#pragma once
// The communication module's task-execution archive: one 528-byte record per
// hour of the day on consecutive pages from the year's base page, the record
// as the window shows it, the version gate of the archive and the task file
// the records are kept in.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int TaskRecordSize = 528;
inline constexpr int TaskPageOffset = 20;
// The window's grid: names, then the hours 0..23; 21 rows under the heading.
inline constexpr int TaskHourColumns = 24;
inline constexpr int TaskRows = 21;

inline constexpr char TaskFolderRel[] = "TaskEEx/";
inline constexpr char TaskExtension[] = ".tsk";

// The base page of the archive in a year of the century: the last matching
// pair of the module's table wins; a year without one gives 0.
int TaskBasePage(int yearOfCentury);
// The base of the day that holds a stored record's page: the bases of the
// year table and 0 lie so far apart that the page alone tells its day.
std::optional<int> TaskBaseOfPage(int page);
// Page of hour h.
inline int TaskPageOfHour(int base, int hour) { return base + TaskPageOffset + hour; }

// One record as shown: its grid column (1..24 for hours 0..23) and the texts
// of rows 1..21.  Nothing when the record is short or its page lies outside
// the day of `base`.
struct TaskColumn {
    int column = 0;
    std::array<QString, TaskRows> rows;
};
std::optional<TaskColumn> DecodeTaskRecord(const QByteArray& record, int base);
// Text of a server state byte.
QString TaskServerState(std::uint8_t state);

// TaskEEx/<type>_<task>_<value>.tsk under the program folder, from the echo
// fields of the last accepted answer.
QString TaskFileName(std::uint8_t type, std::uint8_t task, std::uint32_t value);

// The gate on ModIdentText and ModCmdIndex: whether the archive has its own
// base pages in this module.
bool TaskArchiveVersionGate();
