/*
 * Checks how ReportChoices is saved to and loaded from Current/report.000, a text file with one
 * value per line, where position alone tells which choice a value belongs to. The tests reload a
 * full set of choices, then feed hand-made files with odd codes, a bad date, or no file at all.
 * Loading changes an existing object, so values set beforehand or by default show which choices a
 * load left alone.
 */
#include "ReportFixture.h"

#include "common/TextFile.h"
#include "reports/ReportChoices.h"

namespace {
const QString kFile = QStringLiteral("Current/report.000");
}

TEST_F(ReportTest, ReportSettingsRoundTrip)
{
    ReportChoices c;
    c.begDate = QDate(2024, 2, 1);
    c.begTime = QTime(7, 30, 15);
    c.endDate = QDate(2024, 2, 29);
    c.endTime = QTime(23, 59, 0);
    c.printBD = true;
    c.period = RepPeriod::ProgParams;
    c.kind = RepKind::Quest;
    c.object = RepObject::Gas;
    c.listForm = ListForm::Full;
    c.statArchive = StatArchive::Meas;
    c.shortAlarms = true;
    // A new ReportChoices has specTab true, so false here proves that the thirteenth line is
    // really read back.
    c.specTab = false;
    c.itogVmVstd = true;
    SaveReportSettings(c);
    EXPECT_EQ(fileLines(kFile), (QStringList{"01.02.2024", "07:30:15", "29.02.2024", "23:59:00", "1", "4", "4", "3",
                                             "2", "6", "1", "1", "0", "1"}));
    ReportChoices back;
    // Starts unticked, so the check below proves that loading itself sets it.
    back.prVstd = false;
    LoadReportSettings(back);
    EXPECT_EQ(back.begDate, c.begDate);
    EXPECT_EQ(back.begTime, c.begTime);
    EXPECT_EQ(back.endDate, c.endDate);
    EXPECT_EQ(back.endTime, c.endTime);
    EXPECT_TRUE(back.printBD);
    EXPECT_EQ(back.period, c.period);
    EXPECT_EQ(back.kind, c.kind);
    EXPECT_EQ(back.object, c.object);
    EXPECT_EQ(back.listForm, c.listForm);
    EXPECT_EQ(back.statArchive, c.statArchive);
    EXPECT_TRUE(back.prVstd);
    EXPECT_TRUE(back.shortAlarms);
    EXPECT_FALSE(back.specTab);
    EXPECT_TRUE(back.itogVmVstd);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportTest, ReportSettingsFlagsCodesAndBlanks)
{
    // Saving makes 14 lines; the two surplus ones here change none of the choices checked below.
    // Blanks around a value are dropped, so " 2 " reads as code 2, StatD.
    ASSERT_TRUE(WriteTextLines(folder.path(kFile), {" 05.01.2024 ", "00:00:00", "06.01.2024", "01:02:03", "yes", "9",
                                                    " 2 ", "0", "x", "3", "0", "1", "0", "0", "1", "extra"}));
    ReportChoices c;
    c.printBD = true;
    c.prVstd = false;
    LoadReportSettings(c);
    EXPECT_EQ(c.begDate, QDate(2024, 1, 5));
    EXPECT_FALSE(c.printBD);                   // only "1" ticks
    EXPECT_EQ(c.period, RepPeriod::Month);     // code 9 changes nothing
    EXPECT_EQ(c.kind, RepKind::StatD);
    EXPECT_EQ(c.object, RepObject::Cor);
    EXPECT_EQ(c.listForm, ListForm::Short);
    EXPECT_EQ(c.statArchive, StatArchive::Alarm);
    EXPECT_TRUE(c.prVstd);                     // ticked whatever line 11 holds
    EXPECT_TRUE(c.shortAlarms);
    EXPECT_FALSE(c.specTab);
}

TEST_F(ReportTest, BadDateLineStopsReadingAndKeepsWhatCameBefore)
{
    // February has no 31st, so reading ends at the third line. The "1" on the fifth would tick
    // printBD; its staying false shows that nothing after the bad line is used.
    ASSERT_TRUE(WriteTextLines(folder.path(kFile), {"05.01.2024", "10:00:00", "31.02.2024", "00:00:00", "1"}));
    ReportChoices c;
    LoadReportSettings(c);
    EXPECT_EQ(c.begDate, QDate(2024, 1, 5));
    EXPECT_EQ(c.begTime, QTime(10, 0));
    EXPECT_EQ(c.endDate, QDate(2000, 1, 1));
    EXPECT_FALSE(c.printBD);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("ПОМИЛКА ФОРМАТУ ДАТИ:31.02.2024"));
}

TEST_F(ReportTest, MissingReportSettingsLeaveTheDefaults)
{
    ReportChoices c;
    LoadReportSettings(c);
    EXPECT_EQ(c.period, RepPeriod::Month);
    EXPECT_EQ(c.kind, RepKind::Report);
    EXPECT_TRUE(c.specTab);
    EXPECT_TRUE(msgs.boxes.empty());
}
