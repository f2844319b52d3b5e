/*
 * Keeps polling groups in plain text files: an index with a "tick/file/name" line for each group,
 * and a file per group whose lines start with "0*" for the name, "1*" for a time window, "2*" for
 * the tasks and "3*" for a member. Reading is lenient: a missing file gives empty data and
 * unusable lines are left out. Changes to an existing index go through rewriteIndex, which hands
 * the parsed entries to the caller's function and writes back what it returns. Ticks and deletions
 * address entries by position, so the window's list must keep the index order.
 */
#include "database/Groups.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const char* const kTexts[] = {
    "Помилка набору часу !!! ", "Ошибка набора времени !!! ", "Time entry error !!! ",
    "Не визначено ім'я  групи!!!", "Не определено имя  группы!!!", "The group has no name!!!",
    "Група - ", "Группа - ", "Group - ",
    " вже є!!!", " уже есть!!!", " already exists!!!",
    "Помилка! при копіюванні файлу ", "Ошибка! при копировании файла ", "Error! copying the file ",
    "Помилка! при видаленні файлу ", "Ошибка! при удалении файла ", "Error! deleting the file ",
    " - код помилки: ", " - код ошибки: ", " - error code: ",
    "група ", "группа ", "group ",
    " немає завдань!!!", " нет заданий!!!", " has no tasks!!!",
    "запустити опитування групи * ", "запустить опрос группы * ", "start polling the group * ",
    "Змінено ім'я групи, переписати?", "Изменено имя группы, переписать?", "The group name changed, rewrite?",
    "Видалити?", "Удалить?", "Delete?",
};
// Row r starts at r * 3. A row added to the texts or to GroupText alone stops the build here
// instead of shifting every later text.
static_assert(std::size(kTexts) == 3 * GroupText::Count);

QString path(const char* rel) { return ProgramPath(QString::fromLatin1(rel)); }

// Names the index may give a group file: no folder part and none of the
// folder's own files.
bool usableFileName(const QString& file)
{
    if (file.isEmpty() || file.size() > 20 || file.contains(u'/') || file.contains(u'\\') || file == u"." ||
        file == u"..")
        return false;
    // The constants include the folder, so its length is cut off before comparing. Without this
    // test an index line naming the index itself would let DeleteGroup delete the index.
    for (const char* own : {GroupIndexRel, GroupOldRel, GroupCurTRel})
        if (QString::fromLatin1(own).mid(int(std::char_traits<char>::length(GroupFolderRel))) == file)
            return false;
    return true;
}

void copyError(const QString& file, int code)
{
    MsgBox(GroupTx(GroupText::CopyError) + file + GroupTx(GroupText::ErrorCode) + QString::number(code));
}

// A file that does not exist counts as removed, so callers need no test of their own; a failure is
// shown to the user here.
bool removeFile(const QString& file)
{
    QFile f(file);
    if (!f.exists() || f.remove())
        return true;
    MsgBox(GroupTx(GroupText::DeleteError) + file + GroupTx(GroupText::ErrorCode) + QString::number(int(f.error())));
    return false;
}

// The usable index lines: a second line for one file is left out.
std::vector<GroupEntry> parseIndex(const QStringList& lines)
{
    std::vector<GroupEntry> out;
    QSet<QString> seen;
    for (const QString& line : lines) {
        GroupEntry e{ExtractSlashField(line, 1) == u"1", ExtractSlashField(line, 2), ExtractSlashField(line, 3)};
        // The first line for a file wins. Positions count the usable lines only, and the lines
        // skipped here disappear from the index at its next rewrite.
        if (!usableFileName(e.file) || seen.contains(e.file))
            continue;
        seen.insert(e.file);
        out.push_back(e);
    }
    return out;
}

// The index rewrite: a stale backup goes first, the index is copied to the
// backup, read back from it and rewritten, and the backup is deleted.  A
// failed copy leaves the index as it was.
bool rewriteIndex(const std::function<std::vector<GroupEntry>(std::vector<GroupEntry>)>& change)
{
    const QString index = path(GroupIndexRel), old = path(GroupOldRel);
    // QFile::copy does not overwrite, so a backup left by an earlier run would make the copy below
    // fail.
    if (!removeFile(old))
        return false;
    QFile src(index);
    if (!src.copy(old)) {
        copyError(index, int(src.error()));
        return false;
    }
    QStringList out;
    for (const GroupEntry& e : change(parseIndex(ReadTextLines(old).value_or(QStringList()))))
        out << FormatGroupEntry(e.ticked ? QStringLiteral("1") : QStringLiteral("0"), e.file, e.name);
    const bool written = WriteTextLines(index, out);
    removeFile(old);
    return written;
}

// Compares each window with the last one kept, not the last one read: of 08:00-10:00, 09:00-11:00
// and 10:00-12:00 the second overlaps and is dropped, and the third still fits after the first. A
// window whose period is not a valid time text is dropped too.
std::vector<TimeWindow> orderedWindows(const std::vector<TimeWindow>& windows)
{
    std::vector<TimeWindow> out;
    for (const TimeWindow& w : windows)
        if (TimeWindowFits(out.empty() ? QStringLiteral("00:00") : out.back().end, w.beg, w.end) &&
            TimeTextMinutes(w.period) >= 0)
            out.push_back(w);
    return out;
}

}   // namespace

QString GroupTx(int row) { return Tx(kTexts, row * 3); }

// Fields count from 1: in "1/f1/North" field 2 is "f1". A field past the end is empty, so a short
// index line gives an empty file name, which parseIndex rejects.
QString ExtractSlashField(const QString& line, int n)
{
    if (n < 1)
        return QString();
    const QStringList parts = line.split(u'/');
    return n <= parts.size() ? parts[n - 1] : QString();
}

// One instance for the whole program, made on first use; LoadSelectedGroup and LoadGroupListData
// both write to it.
GroupState& Grp()
{
    static GroupState s;
    return s;
}

void ResetGroupState() { Grp() = GroupState{}; }

// ---- index ---------------------------------------------------------------------

bool GroupIndexExists() { return QFileInfo::exists(path(GroupIndexRel)); }

std::vector<GroupEntry> ReadGroupIndex()
{
    return parseIndex(ReadTextLines(path(GroupIndexRel)).value_or(QStringList()));
}

QString FormatGroupEntry(const QString& flag, const QString& file, const QString& name)
{
    return flag + u'/' + file + u'/' + name;
}

// Both names pass through StripSpaces before they are compared, and the first match in index order
// is taken; empty when there is none.
QString GroupFileByName(const QString& name)
{
    const QString wanted = StripSpaces(name);
    for (const GroupEntry& e : ReadGroupIndex())
        if (StripSpaces(e.name) == wanted)
            return e.file;
    return QString();
}

// ---- group files -----------------------------------------------------------------

QString GroupFilePath(const QString& file) { return path(GroupFolderRel) + file; }

// `exists` stays false for an unusable name as well as for a file that cannot be read. Of several
// "0*" or "2*" lines the first counts.
GroupFileData ReadGroupFileData(const QString& file)
{
    GroupFileData d;
    if (!usableFileName(file))
        return d;
    const auto lines = ReadTextLines(GroupFilePath(file));
    if (!lines)
        return d;
    d.exists = true;
    bool named = false, tasked = false;
    std::vector<TimeWindow> windows;
    for (const QString& line : *lines) {
        if (line.startsWith(u"0*") && !named) {
            d.name = line.mid(2);
            named = true;
        } else if (line.startsWith(u"1*")) {
            // Fixed columns: in "1*08:00-10:00-00:15" the begin is at 2, the end at 8 and the
            // period at 14, five characters each. A text of another length would shift the ones
            // behind it.
            windows.push_back({line.mid(2, 5), line.mid(8, 5), line.mid(14, 5)});
        } else if (line.startsWith(u"2*") && !tasked) {
            d.taskLine = line.mid(2, 20);
            tasked = true;
        } else if (line.startsWith(u"3*") && (line.mid(2, 2) == u"1*" || line.mid(2, 2) == u"0*")) {
            // The tick stays with the member: "3*1*..." is kept as "1*...", so character 0 is the
            // flag and the corrector line starts at 2. The test also guarantees these two
            // characters, which TickGroupMembers and GroupMemberIds index without checking.
            d.members << line.mid(2);
        }
    }
    d.windows = orderedWindows(windows);
    return d;
}

// Puts a fixed "0" before the items: on, off gives "010". GroupHasTasks looks for a "1" anywhere,
// so the leading character never counts as a task.
QString GroupTaskLine(const QList<bool>& items)
{
    QString line = QStringLiteral("0");
    for (bool on : items)
        line += on ? u'1' : u'0';
    return line;
}

// Writes a line for every corrector, ticked or not, so the file keeps the whole list in its order.
// Windows are written as given; only ReadGroupFileData drops those that do not fit.
bool WriteGroupFileData(const QString& file, const QString& name, const std::vector<TimeWindow>& windows,
                        const QString& taskLine, const QStringList& corrLines, const QList<bool>& ticks)
{
    if (!usableFileName(file))
        return false;
    QStringList out{QStringLiteral("0*") + name};
    for (const TimeWindow& w : windows)
        out << QStringLiteral("1*") + w.beg + u'-' + w.end + u'-' + w.period;
    out << QStringLiteral("2*") + taskLine;
    // ticks.value(i) gives false past the end, so a shorter tick list leaves the remaining
    // correctors unticked.
    for (int i = 0; i < corrLines.size(); ++i)
        out << (ticks.value(i) ? QStringLiteral("3*1*") : QStringLiteral("3*0*")) + corrLines[i];
    QDir().mkpath(path(GroupFolderRel));
    return WriteTextLines(GroupFilePath(file), out);
}

QString NewGroupFileName()
{
    QString name = NowStampText();
    // Two groups saved within one second must not share a file.
    for (QDateTime at = NowDateTime(); QFileInfo::exists(GroupFilePath(name));) {
        // Steps on a second at a time until a name is free: with 240305101500 taken, 240305101501
        // is tried. The name is not reserved, so the file must be written before the next call can
        // give a different one.
        at = at.addSecs(1);
        name = at.toString(QStringLiteral("yyMMddHHmmss"));
    }
    return name;
}

// ---- list lines --------------------------------------------------------------------

QString BuildGroupPlanText(const QString& file)
{
    // Two windows give "/08:00-10:00-00:15/10:00-12:00-00:30/"; a group without windows, or
    // without a file, gives "/".
    QString plan = QStringLiteral("/");
    for (const TimeWindow& w : ReadGroupFileData(file).windows)
        plan += StripSpaces(w.beg + u'-' + w.end + u'-' + w.period) + u'/';
    return plan;
}

// The name is cut and padded to GroupNameWidth, so the plan starts at a fixed column and
// GroupNameExists can cut the name out again.
QString GroupListLine(const QString& name, const QString& file)
{
    return PadRight(u' ', name.left(GroupNameWidth), GroupNameWidth) + BuildGroupPlanText(file);
}

// Also leaves Grp().CurGroupFile at the file of the last entry; an empty index leaves it
// unchanged.
GroupListData LoadGroupListData()
{
    GroupListData d;
    for (const GroupEntry& e : ReadGroupIndex()) {
        d.lines << GroupListLine(e.name, e.file);
        d.ticks << e.ticked;
        Grp().CurGroupFile = e.file;
    }
    return d;
}

// ---- time windows --------------------------------------------------------------------

int TimeTextMinutes(const QString& text)
{
    // "08:30" gives 8 * 60 + 30 = 510; -1 marks a text that is not a time. The separator must be
    // the program's TimeSep.
    const QString t = text.trimmed();
    if (t.size() != 5 || t[2] != St().TimeSep)
        return -1;
    bool okH = false, okM = false;
    const int h = t.left(2).toInt(&okH), m = t.mid(3, 2).toInt(&okM);
    // The digit tests are needed because toInt also accepts a sign or a blank, as in "+8".
    if (!okH || !okM || !t[0].isDigit() || !t[1].isDigit() || !t[3].isDigit() || !t[4].isDigit() || h > 23 ||
        m > 59)
        return -1;
    return h * 60 + m;
}

bool TimeWindowFits(const QString& previousEnd, const QString& beg, const QString& end)
{
    const int prev = TimeTextMinutes(previousEnd), b = TimeTextMinutes(beg);
    int e = TimeTextMinutes(end);
    if (prev < 0 || b < 0 || e < 0)
        return false;
    // An end of 00:00 means midnight at the close of the day, so 22:00-00:00 compares as 1320 <
    // 1440. A window may begin exactly where the previous one ended, but one of no length is
    // refused.
    if (e == 0)
        e = 1440;
    return b < e && b >= prev;
}

bool CheckTimeWindow(const QString& previousEnd, const QString& beg, const QString& end)
{
    if (TimeWindowFits(previousEnd, beg, end))
        return true;
    ErrorBox(GroupTx(GroupText::TimeError) + end);
    return false;
}

// ---- names ----------------------------------------------------------------------------

bool CheckGroupNameGiven(const QString& name)
{
    // A name of blanks alone counts as missing.
    if (!StripSpaces(name).isEmpty())
        return true;
    ErrorBox(GroupTx(GroupText::NameMissing));
    return false;
}

// Shows the message itself, so a caller only has to stop on true. List lines hold no more than
// GroupNameWidth characters of a name; the new name is cut alike, and names that differ only
// beyond that width count as equal.
bool GroupNameExists(const QStringList& groupListLines, const QString& name)
{
    // Outer blanks only: names that differ inside are different groups.
    const QString wanted = name.trimmed().left(GroupNameWidth);
    for (const QString& line : groupListLines)
        if (line.left(GroupNameWidth).trimmed() == wanted) {
            ErrorBox(GroupTx(GroupText::GroupPrefix) + name + GroupTx(GroupText::AlreadyExists));
            return true;
        }
    return false;
}

// ---- index rewrites ----------------------------------------------------------------------

bool SaveGroupTicks(const QList<bool>& ticks)
{
    // Without this test rewriteIndex would report a copy error for an index that was never made.
    if (!GroupIndexExists())
        return false;
    return rewriteIndex([&](std::vector<GroupEntry> entries) {
        // Ticks are matched to entries by position; entries beyond the end of `ticks` become
        // unticked.
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].ticked = ticks.value(int(i));
        return entries;
    });
}

bool AppendGroupEntry(bool isNew, const QString& file, const QString& name)
{
    // The first group creates the index, whatever isNew says, since there is nothing to back up or
    // parse yet.
    if (!GroupIndexExists()) {
        QDir().mkpath(path(GroupFolderRel));
        return WriteTextLines(path(GroupIndexRel), {FormatGroupEntry(QStringLiteral("0"), file, name)});
    }
    return rewriteIndex([&](std::vector<GroupEntry> entries) {
        // With isNew false the entries go back as they were read. A new group goes to the end,
        // unticked, so the positions of the others do not change.
        if (isNew)
            entries.push_back({false, file, name});
        return entries;
    });
}

// `index` and `file` must belong to the same entry: they are not compared, and the group file is
// deleted by name while the line goes by position.
bool DeleteGroup(int index, const QString& file)
{
    if (!GroupIndexExists())
        return false;
    // A group file that cannot be deleted keeps its index line: the group
    // stays whole rather than half gone.
    if (usableFileName(file) && !removeFile(GroupFilePath(file)))
        return false;
    return rewriteIndex([&](std::vector<GroupEntry> entries) {
        // A position out of range removes no line, although the group file has been deleted by
        // then.
        if (index >= 0 && index < int(entries.size()))
            entries.erase(entries.begin() + index);
        return entries;
    });
}

std::vector<TimeWindow> RemoveTimeWindow(const std::vector<TimeWindow>& windows, int index)
{
    // A position out of range or a window with an empty begin leaves the list as it is, and no
    // file is written.
    if (index < 0 || index >= int(windows.size()) || windows[std::size_t(index)].beg.isEmpty())
        return windows;
    QStringList kept;
    for (int i = 0; i < int(windows.size()); ++i)
        if (i != index) {
            const TimeWindow& w = windows[std::size_t(i)];
            // Three columns of six characters, read back below at 0, 6 and 12 and trimmed.
            kept << PadLeft(u' ', w.beg, 6) + PadLeft(u' ', w.end, 6) + PadLeft(u' ', w.period, 6);
        }
    const QString cur = path(GroupCurTRel);
    QDir().mkpath(path(GroupFolderRel));
    std::vector<TimeWindow> out;
    // If the working file cannot be written the windows come back unchanged, the chosen one
    // included.
    if (!WriteTextLines(cur, kept))
        return windows;
    for (const QString& line : ReadTextLines(cur).value_or(QStringList()))
        out.push_back({line.mid(0, 6).trimmed(), line.mid(6, 6).trimmed(), line.mid(12, 6).trimmed()});
    removeFile(cur);
    return out;
}

// ---- members ----------------------------------------------------------------------------

QList<bool> TickGroupMembers(const QString& file, const QStringList& corrLines)
{
    // Members and corrector lines are taken to be in the same order, so each search starts behind
    // the last match and no member line is used twice. With members A, B, C and lines A, C, the
    // first match sets `next` to 1 and the second, found at 2, sets it to 3. A line without a
    // match stays unticked and leaves `next` alone.
    const QStringList members = ReadGroupFileData(file).members;
    QList<bool> ticks(corrLines.size(), false);
    int next = 0;   // the first "3*" line not used yet
    for (int i = 0; i < corrLines.size(); ++i) {
        const QString head = corrLines[i].left(18), id = StripSpaces(corrLines[i].right(10));
        // The 18 characters end inside the serial: two correctors of one type
        // can share them, so the identifier must agree too.
        for (int m = next; m < members.size(); ++m)
            if (members[m].mid(2, 18) == head && StripSpaces(members[m].right(10)) == id) {
                ticks[i] = members[m][0] == u'1';
                next = m + 1;
                break;
            }
    }
    return ticks;
}

// Gives the identifiers of ticked members, taken from the last ten characters of the line, in file
// order and without repeats. `inDirectory` decides which of them count; an empty function accepts
// none.
QStringList GroupMemberIds(const QString& file, const std::function<bool(const QString&)>& inDirectory)
{
    QStringList ids;
    for (const QString& m : ReadGroupFileData(file).members) {
        if (m[0] != u'1')
            continue;
        const QString id = StripSpaces(m.right(10));
        if (!id.isEmpty() && !ids.contains(id) && inDirectory && inDirectory(id))
            ids << id;
    }
    return ids;
}

bool GroupHasTasks(const QString& taskLine) { return taskLine.contains(u'1'); }

// ---- the schedule's view -----------------------------------------------------------------

std::vector<GroupPlan> ReadGroupPlans()
{
    // A group whose file is missing or has no fitting window is still listed, with no windows, so
    // the plans keep the positions of the index.
    std::vector<GroupPlan> out;
    for (const GroupEntry& e : ReadGroupIndex())
        out.push_back({e.name, e.file, ReadGroupFileData(e.file).windows});
    return out;
}
