#pragma once
// Groups of registered correctors and their files under Group/: the index
// (one "flag/file/name" line per group, in list order), one file per group
// (name, time windows, task line, the corrector list with the members
// marked), and the two temporary files of the rewrites.  No widget here: the
// polling window, the configurator and the schedule call these with the
// lines they show.
//
// Bad input never stops a reader: an index line without a usable file name,
// a second line for the same file, a time that does not parse or a window
// out of order is left out and the rest is used.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline constexpr char GroupFolderRel[] = "Group/";
inline constexpr char GroupIndexRel[] = "Group/name_G.000";
inline constexpr char GroupOldRel[] = "Group/old";
inline constexpr char GroupCurTRel[] = "Group/curT.000";
// The width of the name part of a group-list line, and of the name edit.
inline constexpr int GroupNameWidth = 20;

// Field n (from 1) of a "/"-separated line; empty when absent.
QString ExtractSlashField(const QString& line, int n);

// ---- state ---------------------------------------------------------------------
struct GroupState {
    QString CurGroupFile;    // file of the group selected in the polling window
    QString CurGroupTitle;   // its name
    QString GroupTaskMask;   // task line of the group read last
    QString CurGroupName;    // file of the group a report or graph is made for
    int RadSilLineIndex = -1;
    int RadSilReturnIndex = -1;
};
GroupState& Grp();
void ResetGroupState();

// ---- index ---------------------------------------------------------------------
struct GroupEntry {
    bool ticked = false;
    QString file;   // "YYMMDDhhmmss"
    QString name;   // as typed
};
// The usable lines of the index in their order; empty when it is missing.
std::vector<GroupEntry> ReadGroupIndex();
bool GroupIndexExists();
QString FormatGroupEntry(const QString& flag, const QString& file, const QString& name);
// The file of the first group whose name equals `name`, blanks removed on
// both sides; empty when none.
QString GroupFileByName(const QString& name);

// ---- group files -----------------------------------------------------------------
struct TimeWindow {
    QString beg, end, period;   // "HH:MM" as typed
};
struct GroupFileData {
    bool exists = false;
    QString name;                     // the "0*" line
    std::vector<TimeWindow> windows;  // the "1*" lines that parse and keep their order
    QString taskLine;                 // the "2*" text, at most 20 characters
    QStringList members;              // the "3*" lines from character 3: "1*" or "0*" + list line
};
QString GroupFilePath(const QString& file);
GroupFileData ReadGroupFileData(const QString& file);
// The nine archive items of the configurator give task-line positions 3..11.
QString GroupTaskLine(const QList<bool>& items);
bool WriteGroupFileData(const QString& file, const QString& name, const std::vector<TimeWindow>& windows,
                        const QString& taskLine, const QStringList& corrLines, const QList<bool>& ticks);
// A free file name for a new group: the time stamp of now, a second later
// while a file of that name exists.
QString NewGroupFileName();

// ---- list lines --------------------------------------------------------------------
// "/" then each window as "HH:MM-HH:MM-HH:MM/"; "/" alone without windows or file.
QString BuildGroupPlanText(const QString& file);
// The polling window's group-list line: name padded to 20, then the plan.
QString GroupListLine(const QString& name, const QString& file);
struct GroupListData {
    QStringList lines;
    QList<bool> ticks;
};
// The group list from the index (CurGroupFile is left at the last file).
GroupListData LoadGroupListData();

// ---- time windows --------------------------------------------------------------------
// Minutes of an "HH:MM" text, -1 when it is no time of day.
int TimeTextMinutes(const QString& text);
// A new window after `previousEnd` ("00:00" with no window before): begin
// before end, "00:00" as the end of the day, and not before the previous end.
bool TimeWindowFits(const QString& previousEnd, const QString& beg, const QString& end);
// The check with its error box; true when the window may be added.
bool CheckTimeWindow(const QString& previousEnd, const QString& beg, const QString& end);

// ---- names ----------------------------------------------------------------------------
// False with the error box when the name, trimmed, is empty.
bool CheckGroupNameGiven(const QString& name);
// True, after the error box, when a list line's name equals the name trimmed.
bool GroupNameExists(const QStringList& groupListLines, const QString& name);

// ---- index rewrites (through Group/old) ---------------------------------------------
bool SaveGroupTicks(const QList<bool>& ticks);
// Creates the index or copies it, appending the group when new.
bool AppendGroupEntry(bool isNew, const QString& file, const QString& name);
// Leaves out the index line at `index` and deletes `file`.
bool DeleteGroup(int index, const QString& file);
// The windows without the one at `index`, passed through Group/curT.000.
std::vector<TimeWindow> RemoveTimeWindow(const std::vector<TimeWindow>& windows, int index);

// ---- members ----------------------------------------------------------------------------
// The ticks of the corrector list for the group: a list line takes the tick of
// the next "3*" line whose characters 5-22 equal its first 18 characters and
// whose identifier is its own; a list line that no later "3*" line matches
// is no member.
QList<bool> TickGroupMembers(const QString& file, const QStringList& corrLines);
// The members' identifiers that `inDirectory` knows, in file order.
QStringList GroupMemberIds(const QString& file, const std::function<bool(const QString&)>& inDirectory);
bool GroupHasTasks(const QString& taskLine);

// ---- the schedule's view -----------------------------------------------------------------
struct GroupPlan {
    QString name, file;
    std::vector<TimeWindow> windows;   // in order, each after the previous one's end
};
std::vector<GroupPlan> ReadGroupPlans();

// Texts of the groups (triples: Ukrainian, Russian, English).
namespace GroupText {
enum : int {
    TimeError, NameMissing, GroupPrefix, AlreadyExists, CopyError, DeleteError, ErrorCode, NoTasksPrefix,
    NoTasksSuffix, StartQuestion, RenameQuestion, DeleteQuestion, Count
};
}
QString GroupTx(int row);
