/*
 * Checks the life of RepDay, the file that report lines are written to: it is opened afresh,
 * filled line by line, closed, and erased at exit. RepFileDirty is true just while the file is
 * open. Writers take no file argument and rely on that shared open file, so OpenReportFile must
 * succeed before they are called.
 */
#include "ReportFixture.h"

#include "common/StrUtil.h"
#include "reports/ReportFiles.h"
#include "shell/ProgramState.h"

TEST_F(ReportTest, LinesGoIntoRepDayAsWindows1251WithCrLf)
{
    ASSERT_TRUE(OpenReportFile());
    EXPECT_TRUE(St().RepFileDirty);
    WriteReportLine(QStringLiteral("Коректор № 1"));
    // An empty line still writes its line end, CR LF.
    WriteReportLine(QString());
    WriteCharLine(u'-', 5);
    CloseReportFile();
    EXPECT_FALSE(St().RepFileDirty);
    EXPECT_EQ(folder.read("RepDay"), QByteArray("\xCA\xEE\xF0\xE5\xEA\xF2\xEE\xF0 \xB9 1\r\n\r\n-----\r\n"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportTest, OpeningStartsRepDayAfresh)
{
    writeDayFile({QStringLiteral("old"), QStringLiteral("lines")});
    ASSERT_TRUE(OpenReportFile());
    WriteReportLine(QStringLiteral("new"));
    CloseReportFile();
    EXPECT_EQ(fileLines("RepDay"), QStringList{QStringLiteral("new")});
}

// A writer running outside a report run is a fault: it is told once, not per line.
TEST_F(ReportTest, WritingWithoutAnOpenFileIsReportedOnce)
{
    WriteReportLine(QStringLiteral("lost"));
    WriteCharLine(u'=', 3);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("Файл звіту не відкрито"));
    EXPECT_FALSE(folder.exists("RepDay"));

    // Opening and closing once more re-arms the warning, so the next stray line is told again.
    ASSERT_TRUE(OpenReportFile());
    CloseReportFile();
    WriteReportLine(QStringLiteral("late"));
    EXPECT_EQ(msgs.boxes.size(), 2u);
}

TEST_F(ReportTest, RepDayThatCannotBeCreatedFailsTheOpen)
{
    // A folder of the same name blocks the file. The failure is only returned, without a message.
    QDir().mkpath(folder.path("RepDay"));
    EXPECT_FALSE(OpenReportFile());
    EXPECT_FALSE(St().RepFileDirty);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportTest, ExitErasesPagesUpToOneHundredAndRepDay)
{
    for (int n : {1, 2, 100, 101})
        folder.write(QStringLiteral("RpList%1").arg(n), "x\r\n");
    // RepDay is still open here, so erasing has to cope with that and clear the flag.
    ASSERT_TRUE(OpenReportFile());
    DeleteReportFiles();
    EXPECT_FALSE(St().RepFileDirty);
    for (int n : {1, 2, 100})
        EXPECT_FALSE(folder.exists(QStringLiteral("RpList%1").arg(n))) << n;
    EXPECT_TRUE(folder.exists("RpList101"));
    EXPECT_FALSE(folder.exists("RepDay"));
}

TEST(ReportFiles, StripControlCharsDropsCodesBelow32)
{
    // The literal is split after \x01 because the c would otherwise be read as another hex digit.
    EXPECT_EQ(StripControlChars(QStringLiteral("a\tb\x01" "c\x1F d")), QStringLiteral("abc d"));
}
