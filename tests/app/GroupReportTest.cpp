// A group report through the seams the program block fills: the group found
// by its name, its title line, and exactly its members that the directory
// still holds; and the report window's list of groups.
#include "AppFixture.h"
#include "database/DbFixture.h"

#include "classic/CorrView.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "platform/PasswordVault.h"
#include "database/TableSchema.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "shell/ProgramState.h"

#include <QDir>

namespace {

// Registers three correctors and keeps their ids and checklist lines. The two lists run in the
// same order, so tick i in a group file and ids[i] mean the same corrector.
class GroupReportTest : public AppTest {
protected:
    QTemporaryDir keys;
    QStringList ids, lines;

    void SetUp() override
    {
        OpenTestStore(keys.path());
        St().LanguageIndex = 2;
        ASSERT_TRUE(BindDirectoryTable());
        St().IsNewCor = true;
        St().Model201 = true;
        for (const char* n : {"000011", "000022", "000033"}) {
            // The number is put in the window before the record is added, and the id is read right
            // after, since the next pass replaces the current corrector.
            CorrWin().setText("StaticText1", QString::fromLatin1(n));
            ASSERT_TRUE(AddDirectoryRecord());
            ids << CurrentCorrectorId();
        }
        QList<bool> ticks;
        // The lines come from the directory itself, so the group files written by the tests have
        // the form the program gives them. The ticks are not needed further on.
        FillCorrectorChecklist(&lines, &ticks);
        ASSERT_EQ(lines.size(), 3);
        QDir().mkpath(folder.path("Group"));
        MakeListGrCor();
    }
    void TearDown() override
    {
        // The report choices and the group state are shared by the process and would otherwise
        // reach the next test.
        DestroyListGrCor();
        RepChoices() = ReportChoices{};
        ResetGroupState();
        CloseTestStore();
    }
};

}   // namespace

TEST_F(GroupReportTest, AGroupReportListsExactlyTheGroupsMembers)
{
    // "Північ": the first and the third corrector, and one the directory has lost.
    const QString lost = CorrectorChecklistLine("СОРН-2.01", "000099", "Газсеть", "Nr000099");
    // Ticks 1, 0, 1, 1 select 000011, 000033 and the lost 000099. The last is not in the
    // directory, so the member list must come out as ids[0] and ids[2].
    ASSERT_TRUE(WriteGroupFileData("g1", "Північ", {}, "0100000000", lines + QStringList{lost},
                                   {true, false, true, true}));
    ASSERT_TRUE(AppendGroupEntry(true, "g1", "Північ"));
    // Holds just the corrector that the first group leaves out, so picking the wrong group would
    // show in the member list.
    ASSERT_TRUE(WriteGroupFileData("g2", "Південь", {}, "0100000000", lines, {false, true, false}));
    ASSERT_TRUE(AppendGroupEntry(true, "g2", "Південь"));
    EXPECT_EQ(RepHooks().groupNames(), QStringList({"Північ", "Південь"}));

    St().RepLanguage = 2;
    ReportChoices& c = RepChoices();
    c.printBD = true;
    c.kind = RepKind::StatD;
    c.object = RepObject::Group;
    c.statArchive = StatArchive::Day;
    // Blanks around and inside the name do not count in the search, so this finds "Північ"; the
    // title line still prints the name as it was typed.
    c.groupName = QStringLiteral(" Пів ніч ");
    ASSERT_TRUE(OpenReportFile());
    RunReport();
    // This is the name of the group's file, not the name shown to the user.
    EXPECT_EQ(Grp().CurGroupName, "g1");
    EXPECT_EQ(ListGrCor()->MemberIds(), QStringList({ids[0], ids[2]}));
    EXPECT_TRUE(Preview().lines().contains(QStringLiteral("группа \" Пів ніч \" :")))
        << Preview().lines().join('\n').toStdString();

    // A name no group has: no title line, no member list.
    c.groupName = QStringLiteral("Захід");
    ASSERT_TRUE(OpenReportFile());
    RunReport();
    // The first run left "g1" here. An unknown name must clear it, or the report would go on with
    // the previous group.
    EXPECT_EQ(Grp().CurGroupName, "");
    EXPECT_FALSE(Preview().lines().join('\n').contains(QStringLiteral("\"Захід\" :")));
}

TEST_F(GroupReportTest, AGroupNameTypedWithExtraBlanksStillListsItsMembers)
{
    // 000022 is registered but unticked, so it must be missing from the list.
    ASSERT_TRUE(WriteGroupFileData("g1", "Північ", {}, "0100000000", lines, {true, false, true}));
    ASSERT_TRUE(AppendGroupEntry(true, "g1", "Північ"));
    St().RepLanguage = 2;
    ReportChoices& c = RepChoices();
    c.printBD = true;
    c.kind = RepKind::Index;
    c.object = RepObject::Group;
    c.listForm = ListForm::Short;
    for (const char* typed : {"Північ", "  Пів ніч  "}) {
        c.groupName = QString::fromUtf8(typed);
        // Output and preview are set afresh for each pass, so that the single row counted below
        // belongs to this run and not to the one before.
        St().ReportOutput = 1;
        Preview().clear();
        ASSERT_TRUE(OpenReportFile());
        RunReport();
        const QStringList shown = Preview().lines();
        EXPECT_EQ(shown.filter(QStringLiteral("|000011|")).size(), 1) << typed << shown.join('\n').toStdString();
        EXPECT_EQ(shown.filter(QStringLiteral("|000022|")).size(), 0) << typed;
        EXPECT_EQ(shown.filter(QStringLiteral("|000033|")).size(), 1) << typed;
    }
}
