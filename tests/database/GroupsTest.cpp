// The group files as other installations read them (exact bytes), the
// time-window and name checks, the index rewrites, the members of a group,
// and files damaged by hand.
#include "support/Support.h"

#include "common/Win1251.h"
#include "database/ChargBDLogic.h"
#include "database/DbQueries.h"
#include "database/Groups.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>

namespace {

// Checks the group functions directly on files in the test's own folder, with no window involved.
// Input comes either from the program's own writers or as raw damaged bytes, and is read back as
// group data, list lines, plans and member ticks. Expected files are built with this helper in
// code page 1251 with CR LF ends, so a comparison covers encoding and line ends too. The index
// name_G.000 ties the groups together: a group file that it does not list is not in the group
// list.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += ToCp1251(l) + "\r\n";
    return out;
}

QString corr(const QString& type, const QString& serial, const QString& id)
{
    return CorrectorChecklistLine(type, serial, QStringLiteral("Газсеть"), id);
}

// The current group is state of the whole process, so it is reset before and after each test.
class GroupsTest : public SornTest {
protected:
    void SetUp() override
    {
        St().LanguageIndex = 2;
        QDir().mkpath(folder.path("Group"));
        ResetGroupState();
    }
    void TearDown() override { ResetGroupState(); }

    // The first two share their type and differ in serial and id; the third is of another type.
    QStringList corrLines{corr("СОРН-1.02", "000001", "0000000001"), corr("СОРН-1.02", "000002", "0000000002"),
                          corr("ЗЕПТ-1.01", "000003", "0000000003")};
};

}   // namespace

TEST_F(GroupsTest, AGroupIsWrittenAsTheOtherInstallationsReadIt)
{
    const std::vector<TimeWindow> windows = {{"08:00", "12:00", "00:00"}, {"12:00", "13:00", "00:20"}};
    // Nine task flags become ten characters: a leading 0, then one digit per flag, so flags 0, 1
    // and 6 give 0110000100.
    ASSERT_TRUE(WriteGroupFileData("251217101500", "Північ 1", windows, GroupTaskLine({true, true, false, false,
                                   false, false, true, false, false}), corrLines, {true, false, true}));
    ASSERT_TRUE(AppendGroupEntry(true, "251217101500", "Північ 1"));
    ASSERT_TRUE(AppendGroupEntry(true, "251217101600", "Південь"));
    // The digit before the star gives the kind of line: 0 name, 1 window, 2 tasks, 3 corrector.
    // Correctors that are not members are written too, with 0 as their tick.
    EXPECT_EQ(folder.read("Group/251217101500"),
              crlf({"0*Північ 1", "1*08:00-12:00-00:00", "1*12:00-13:00-00:20", "2*0110000100",
                    "3*1*" + corrLines[0], "3*0*" + corrLines[1], "3*1*" + corrLines[2]}));
    // An index line is tick, file and name; a new entry starts unticked.
    EXPECT_EQ(folder.read("Group/name_G.000"), crlf({"0/251217101500/Північ 1", "0/251217101600/Південь"}));
    EXPECT_FALSE(folder.exists("Group/old")) << "the backup goes after the rewrite";

    const GroupFileData d = ReadGroupFileData("251217101500");
    EXPECT_EQ(d.name, "Північ 1");
    EXPECT_EQ(d.taskLine, "0110000100");
    ASSERT_EQ(d.windows.size(), 2u);
    EXPECT_EQ(d.windows[1].period, "00:20");
    const GroupListData list = LoadGroupListData();
    EXPECT_EQ(list.lines, QStringList({"Північ 1            /08:00-12:00-00:00/12:00-13:00-00:20/",
                                       "Південь             /"}))
        << "a group without a file has the plan \"/\"";
    EXPECT_EQ(GroupNameAt(list.lines[0]), "Північ 1");
    EXPECT_EQ(Grp().CurGroupFile, "251217101600");

    // Only the first field of each line may change; files, names and order stay.
    ASSERT_TRUE(SaveGroupTicks({false, true}));
    EXPECT_EQ(folder.read("Group/name_G.000"), crlf({"0/251217101500/Північ 1", "1/251217101600/Південь"}));
    EXPECT_EQ(LoadGroupListData().ticks, QList<bool>({false, true}));
}

TEST_F(GroupsTest, WindowsGoInAscendingOrderWithoutOverlap)
{
    // `prev` is the end of the window before, or "00:00" when there is none.
    struct Case {
        const char *prev, *beg, *end;
        bool accepted;
    };
    const Case cases[] = {
        {"00:00", "08:00", "12:00", true},  {"12:00", "12:00", "13:00", true},   // touching windows
        {"12:00", "11:00", "14:00", false},                                      // overlaps the one before
        {"13:00", "23:00", "00:00", true},  {"23:59", "23:59", "00:00", true},   // "00:00" ends the day
        {"00:00", "10:00", "09:00", false}, {"00:00", "10:00", "10:00", false},  // ends before it starts
        {"00:00", "24:00", "00:00", false}, {"00:00", "8:00", "09:00", false},   // no time of day
        {"00:00", "__:__", "09:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prev) + " " + c.beg + "-" + c.end);
        msgs.boxes.clear();
        EXPECT_EQ(CheckTimeWindow(c.prev, c.beg, c.end), c.accepted);
        // The message names the end time whichever field is at fault: "__:__" to "09:00" is
        // reported as 09:00.
        EXPECT_EQ(msgs.texts(), c.accepted ? QStringList()
                                           : QStringList({QStringLiteral("Ошибка набора времени !!! ") + c.end}));
    }
}

TEST_F(GroupsTest, ANameIsTakenWhenItMatchesWithItsOuterBlanksRemoved)
{
    const QStringList list = {GroupListLine("Група 1", "x"), GroupListLine("Схід", "y")};
    struct Case {
        const char* name;
        bool exists;
    };
    // Blanks inside the name and the case of letters count: "Група  1" and "група 1" are both free
    // although "Група 1" is taken.
    const Case cases[] = {{"Група 1", true}, {"  Група 1  ", true}, {"Група  1", false},
                          {"Група1", false}, {"група 1", false},    {"Схід", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.boxes.clear();
        EXPECT_EQ(GroupNameExists(list, c.name), c.exists);
        EXPECT_EQ(msgs.texts(), c.exists ? QStringList({QStringLiteral("Группа - ") + c.name + " уже есть!!!"})
                                         : QStringList());
    }
    EXPECT_FALSE(CheckGroupNameGiven("   "));
    EXPECT_EQ(msgs.texts().last(), "Не определено имя  группы!!!");
}

TEST_F(GroupsTest, MembersFollowTheSavedListNotTheDirectoryOfToday)
{
    // Saved with correctors 1, 2 and 3; 1 and 3 members.
    ASSERT_TRUE(WriteGroupFileData("g1", "G", {}, "0100000000", corrLines, {true, false, true}));
    // Today: a new corrector sorts between them and corrector 2 is gone.
    const QStringList today = {corrLines[0], corr("СОРН-1.01", "000009", "0000000009"), corrLines[2]};
    // Ticks follow the corrector's line and not its position: place 1 was corrector 2 when the
    // group was saved and is a newcomer today.
    EXPECT_EQ(TickGroupMembers("g1", today), QList<bool>({true, false, true}));
    EXPECT_EQ(TickGroupMembers("g1", {today[1]}), QList<bool>({false}));
    // Corrector 1 gone: corrector 2 shares its first 18 characters but is no member.
    EXPECT_EQ(TickGroupMembers("g1", {corrLines[1], corrLines[2]}), QList<bool>({false, true}));
    // A group without a file still gives one tick for each line asked about, all of them off.
    EXPECT_EQ(TickGroupMembers("missing", today), QList<bool>({false, false, false}));

    // Corrector 3 is a member but fails this check, so of the members 1 and 3 only the first id is
    // returned.
    const auto inDirectory = [](const QString& id) { return id != "0000000003"; };
    EXPECT_EQ(GroupMemberIds("g1", inDirectory), QStringList({"0000000001"}))
        << "a member no longer in the directory is left out";
}

TEST_F(GroupsTest, DeletingAGroupRewritesTheIndexAndRemovesItsFile)
{
    for (const char* f : {"a1", "b2", "c3"}) {
        ASSERT_TRUE(WriteGroupFileData(f, f, {}, "0", {}, {}));
        ASSERT_TRUE(AppendGroupEntry(true, f, QString::fromLatin1(f).toUpper()));
    }
    // The row in the index and the file name are passed together; b2 is on row 1, counted from 0.
    ASSERT_TRUE(DeleteGroup(1, "b2"));
    EXPECT_FALSE(folder.exists("Group/b2"));
    EXPECT_EQ(folder.read("Group/name_G.000"), crlf({"0/a1/A1", "0/c3/C3"}));
    EXPECT_TRUE(msgs.boxes.empty());

    // A backup that cannot be deleted stops the rewrite: the index stays.
    QDir().mkpath(folder.path("Group/old/keep"));
    EXPECT_FALSE(AppendGroupEntry(true, "d4", "D4"));
    EXPECT_EQ(folder.read("Group/name_G.000"), crlf({"0/a1/A1", "0/c3/C3"}));
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith("Ошибка! при удалении файла " + folder.path("Group/old")));
    EXPECT_TRUE(msgs.boxes[0].text.contains(" - код ошибки: "));
}

TEST_F(GroupsTest, DamagedFilesLoseOnlyTheirBadLines)
{
    // Three of the eight lines survive: g1, g2 and g3. A tick other than 1 reads as off, and a
    // missing name becomes empty. The blank line, the bare "1", the name with a path, the second
    // g1 and the backup's own name "old" are dropped.
    folder.write("Group/name_G.000", crlf({"1/g1/Перша", "", "1", "0/../Work/Tuning.000/злом", "0/g1/Копія",
                                           "0/old/Бекап", "x/g2/Друга", "0/g3"}));
    // The first name and the first task line win. 11:00 overlaps the window ending at 12:00,
    // "2x:00" is no time and 13:00-12:00 runs backwards, which leaves 08:00-12:00 and 20:00-00:00.
    // A corrector line with tick 9 makes no member.
    folder.write("Group/g1", crlf({"0*Перша", "0*Друге ім'я", "1*08:00-12:00-00:00", "1*11:00-14:00-00:00",
                                   "1*2x:00-23:00-00:00", "1*13:00-12:00-00:00", "1*20:00-00:00-01:00",
                                   "2*0110", "2*0000", "3*1*" + corrLines[0], "3*9*" + corrLines[1], "3*",
                                   "3*1*" + corrLines[2], "мусор"}));
    const std::vector<GroupEntry> index = ReadGroupIndex();
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].name, "Перша");
    EXPECT_TRUE(index[0].ticked);
    EXPECT_EQ(index[1].file, "g2");
    EXPECT_FALSE(index[1].ticked);
    EXPECT_EQ(index[2].name, "");

    const GroupFileData d = ReadGroupFileData("g1");
    EXPECT_EQ(d.name, "Перша");
    EXPECT_EQ(d.taskLine, "0110");
    ASSERT_EQ(d.windows.size(), 2u);
    EXPECT_EQ(d.windows[1].beg, "20:00");
    EXPECT_EQ(d.members.size(), 2);
    EXPECT_EQ(TickGroupMembers("g1", corrLines), QList<bool>({true, false, true}));
    // Plans come in index order, one per entry, so entry 1 is g2, which has no file.
    const std::vector<GroupPlan> plans = ReadGroupPlans();
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].windows.size(), 2u);
    EXPECT_TRUE(plans[1].windows.empty()) << "a missing file: no window";
    EXPECT_EQ(BuildGroupPlanText("g1"), "/08:00-12:00-00:00/20:00-00:00-01:00/");
    EXPECT_FALSE(ReadGroupFileData("../Work/Tuning.000").exists);
}

TEST_F(GroupsTest, GroupsAreFoundByNameWithEveryBlankRemoved)
{
    // Both names shrink to "ГрупаПівніч" without their blanks, so the order in the index decides
    // between them.
    ASSERT_TRUE(AppendGroupEntry(true, "a1", "Група  Північ"));
    ASSERT_TRUE(AppendGroupEntry(true, "b2", "ГрупаПівніч"));
    EXPECT_EQ(GroupFileByName(" Група Північ "), "a1") << "the first of two that match";
    EXPECT_EQ(GroupFileByName("Південь"), "");
    // The lookup reads the index anew, so with the file gone even a name that was listed gives an
    // empty string.
    QFile::remove(folder.path("Group/name_G.000"));
    EXPECT_EQ(GroupFileByName("ГрупаПівніч"), "");
}

TEST_F(GroupsTest, RemovingAWindowRenumbersThroughTheTemporaryFile)
{
    const std::vector<TimeWindow> w = {{"08:00", "09:00", "00:00"}, {"10:00", "11:00", "00:30"},
                                       {"12:00", "13:00", "00:00"}};
    const std::vector<TimeWindow> left = RemoveTimeWindow(w, 1);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].end, "09:00");
    EXPECT_EQ(left[1].beg, "12:00");
    EXPECT_FALSE(folder.exists("Group/curT.000"));
    // A position past the end removes nothing and gives back all three windows.
    EXPECT_EQ(RemoveTimeWindow(w, 7).size(), 3u);
}

TEST_F(GroupsTest, TwoNewGroupsInOneSecondGetTwoFiles)
{
    // The clock stands still for the whole test, so both names are asked for at 10:15:00.
    FixedClock clock(QDateTime(QDate(2025, 12, 17), QTime(10, 15, 0)));
    const QString first = NewGroupFileName();
    EXPECT_EQ(first, "251217101500");
    // A name counts as taken once its file exists; the next call then moves on by one second, from
    // 251217101500 to 251217101501.
    ASSERT_TRUE(WriteGroupFileData(first, "A", {}, "0", {}, {}));
    EXPECT_EQ(NewGroupFileName(), "251217101501");
}
