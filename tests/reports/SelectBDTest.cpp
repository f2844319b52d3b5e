// The group data preparation without its window: slots, members, sums,
// statuses and the stop at a missing parameter file.
#include "SelectBDFixture.h"

#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "shell/ProgramState.h"

namespace {

// The cells of a row of a model (from column 0).
template <typename Model>
QStringList rowOf(const Model& m, int row, int columns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << m.cell(c, row);
    return cells;
}

} // namespace

TEST_F(GroupPrepTest, SlotsFollowThePeriodsBeginAndStep)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    group(QStringLiteral("Північ"), {a});
    struct Case {
        const char* name;
        bool isDaily;
        const char *from, *to;
        QStringList dates, times;
        const char *beg, *end;
    };
    const Case cases[] = {
        {"one hour", false, "01.03.2024 10:00", "01.03.2024 10:00", {"01.03.2024"}, {"10:00"}, "01.03.2024 10:00",
         "01.03.2024 10:00"},
        {"half past", false, "01.03.2024 10:30", "01.03.2024 13:00", {"01.03.2024", "01.03.2024", "01.03.2024"},
         {"10:30", "11:30", "12:30"}, "01.03.2024 10:30", "01.03.2024 13:00"},
        {"over midnight", false, "01.03.2024 23:00", "02.03.2024 01:00", {"01.03.2024", "02.03.2024", "02.03.2024"},
         {"23:00", "00:00", "01:00"}, "01.03.2024 23:00", "02.03.2024 01:00"},
        {"days", true, "28.02.2024 00:00", "01.03.2024 00:00", {"28.02.2024", "29.02.2024", "01.03.2024"},
         {"--", "--", "--"}, "28.02.2024", "01.03.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isDaily)
            daily(At(c.from).date(), At(c.to).date());
        else
            hourly(At(c.from), At(c.to));
        const auto p = prepare();
        QStringList dates, times;
        for (int r = 1; r <= p->slotModel().rowCount(); ++r) {
            dates << p->slotModel().cell(0, r);
            times << p->slotModel().cell(1, r);
            EXPECT_EQ(p->slotModel().cell(2, r), "--");
        }
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(p->begText(), QString::fromLatin1(c.beg));
        EXPECT_EQ(p->endText(), QString::fromLatin1(c.end));
        EXPECT_TRUE(p->ready());
    }
}

TEST_F(GroupPrepTest, MembersAreSummedIntoTheirSlotsWithTheirStatus)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    const QString b = member(QStringLiteral("000222"), QStringLiteral("Райгаз"), QStringLiteral("юг"));
    const QString c = member(QStringLiteral("000333"), QStringLiteral("Міськгаз"), QStringLiteral("центр"));
    group(QStringLiteral("Північ"), {a, b, c});
    // A covers the period exactly; one of its hours carries the intervention mark.
    hours(a, At("04.03.2024 10:00"), 4, {"1", "2", "0.5", "0.25"});
    hour(a, "04.03.2024", "11:00", {"0", "0", "0", "0"}, "..И.");
    // B starts an hour late, has two records in one hour and a comma value.
    hour(b, "04.03.2024", "11:00", {"10", "20", "0", "0"}, "...В");
    hour(b, "04.03.2024", "12:00", {"10", "20", "0", "0"});
    hour(b, "04.03.2024", "12:30", {"1,5", "5", "0", "0"});
    hour(b, "04.03.2024", "13:00", {"10", "20", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 13:00"));
    const auto p = prepare();
    ASSERT_TRUE(p->ready());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();

    const GroupSlotModel& s = p->slotModel();
    EXPECT_EQ(rowOf(s, 1, 9), QStringList({"04.03.2024", "10:00", "1.0", "2.0", "0.5", "0.3", "1.5", "2.3", "-/-"}));
    EXPECT_EQ(rowOf(s, 2, 9), QStringList({"04.03.2024", "11:00", "11.0", "22.0", "0.5", "0.3", "11.5", "22.3", "И/В"}));
    // 12:00 and 12:30 both land in the 12:00 slot; "1,5" adds nothing.
    EXPECT_EQ(rowOf(s, 3, 9), QStringList({"04.03.2024", "12:00", "11.0", "27.0", "0.5", "0.3", "11.5", "27.3", "-/-"}));

    GroupMemberModel& list = p->memberList();
    EXPECT_EQ(rowOf(list, 1, 9), QStringList({"1", a, "000111", St().ModelName, "Облгаз", "север", "04.03.2024 10:00",
                                              "04.03.2024 13:00", "норма"}));
    EXPECT_EQ(list.cell(6, 2), "04.03.2024 11:00");
    EXPECT_EQ(list.cell(7, 2), "04.03.2024 13:00");
    EXPECT_EQ(list.cell(8, 2), "мало данных");
    EXPECT_EQ(rowOf(list, 3, 9).mid(6), QStringList({"--", "--", "нет данных"}));

    GroupMemberModel& totals = p->memberTotals();
    EXPECT_EQ(rowOf(totals, 1, 11).mid(4), QStringList({"4.0", "8.0", "2.0", "1.0", "6.0", "9.0", "И/-"}));
    EXPECT_EQ(rowOf(totals, 2, 11).mid(4), QStringList({"30.0", "65.0", "0.0", "0.0", "30.0", "65.0", "-/В"}));
    EXPECT_EQ(rowOf(totals, 3, 11).mid(4), QStringList(7, "--"));
}

TEST_F(GroupPrepTest, ARecordOnTheHourLandsInTheSlotOfItsHour)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    group(QStringLiteral("Північ"), {a});
    hour(a, "04.03.2024", "11:00", {"7", "7", "0", "0"});
    hour(a, "04.03.2024", "14:00", {"9", "9", "0", "0"});   // past the last slot
    hourly(At("04.03.2024 10:30"), At("04.03.2024 12:30"));
    const auto p = prepare();
    EXPECT_EQ(p->slotModel().cell(1, 2), "11:30");
    EXPECT_EQ(p->slotModel().cell(2, 2), "7.0");
    EXPECT_EQ(p->slotModel().cell(2, 1), "--");
    EXPECT_EQ(p->slotModel().cell(2, 3), "--");
    EXPECT_EQ(p->memberList().cell(8, 1), "мало данных");
}

// The records are taken in the order of their stored date-time: the last
// one of the period has no date of its own, so the member's last text is no
// date and the member is short of data.
TEST_F(GroupPrepTest, ARecordWithoutItsDateStillEndsTheMembersRecords)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    group(QStringLiteral("Північ"), {a});
    hours(a, At("04.03.2024 10:00"), 4, {"1", "1", "0", "0"});
    ASSERT_TRUE(BindCorrectorTable(Kind::Hour, a));
    ASSERT_TRUE(OpenTable(Kind::Hour));
    ASSERT_TRUE(InsertRecord(Kind::Hour));
    ASSERT_TRUE(SetFieldText(Kind::Hour, 2, a));
    ASSERT_TRUE(SetFieldText(Kind::Hour, 8, QStringLiteral("13:00")));
    ASSERT_TRUE(SetFieldText(Kind::Hour, 18, QStringLiteral("04.03.2024 13:00")));
    ASSERT_TRUE(PostRecord(Kind::Hour));
    hourly(At("04.03.2024 10:00"), At("04.03.2024 13:00"));
    const auto p = prepare();
    ASSERT_TRUE(p->ready());
    EXPECT_EQ(p->memberList().cell(6, 1), "04.03.2024 10:00");
    EXPECT_EQ(p->memberList().cell(8, 1), "мало данных");
    EXPECT_EQ(p->slotModel().cell(2, 4), "1.0");
}

TEST_F(GroupPrepTest, TwelveMembersEachKeepTheirTableAndTheGroupSumDoesNotDrift)
{
    QStringList ids;
    for (int k = 1; k <= 12; ++k)
        ids << member(QStringLiteral("%1").arg(100 + k, 6, 10, QChar(u'0')), QStringLiteral("Облгаз"),
                      QStringLiteral("ветка %1").arg(k));
    group(QStringLiteral("Велика"), ids);
    for (const QString& cid : ids)
        hours(cid, At("04.03.2024 10:00"), 2, {"0.05", "0.05", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 11:00"));
    RepChoices().specTab = true;
    CreateStatCsv(folder.path(QStringLiteral("Stat_CSV/g.csv")));
    ASSERT_TRUE(SummaryTableOn());
    const auto p = prepare();
    ASSERT_TRUE(p->ready());
    ASSERT_EQ(p->GroupCorrectorCount(), 12);
    // Twelve additions of 0.05: a cell rounded after each member would not show 0.6.
    EXPECT_EQ(p->slotModel().cell(2, 1), "0.6");
    EXPECT_EQ(p->slotModel().cell(7, 2), "0.6");
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(p->correctorTable(n), nullptr);
        EXPECT_EQ(p->GroupTableCell(n, 2, 2), "0.05");
        EXPECT_EQ(p->GroupTableCell(n, 1, 2), "11:00");
        EXPECT_EQ(p->memberList().cell(5, n), QStringLiteral("ветка %1").arg(n));
    }
    EXPECT_EQ(p->GroupTableCell(13, 2, 2, QStringLiteral("kept")), "kept");
}

TEST_F(GroupPrepTest, AThousandHourlyValuesSumExactly)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    group(QStringLiteral("Північ"), {a});
    hours(a, At("01.03.2024 00:00"), 1000, {"0.05", "0", "0", "0"});
    hourly(At("01.03.2024 00:00"), At("11.04.2024 15:00"));
    const auto p = prepare();
    ASSERT_EQ(p->slotModel().rowCount(), 1000);
    EXPECT_EQ(p->memberTotals().cell(4, 1), "50.0");
    EXPECT_EQ(p->memberList().cell(8, 1), "норма");
}

TEST_F(GroupPrepTest, AMemberWithoutItsParameterFileStopsThePreparation)
{
    const QString a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    const QString b = member(QStringLiteral("000222"), QStringLiteral("Райгаз"), QStringLiteral("юг"), false);
    const QString c = member(QStringLiteral("000333"), QStringLiteral("Міськгаз"), QStringLiteral("центр"));
    group(QStringLiteral("Північ"), {a, b, c});
    hours(a, At("04.03.2024 10:00"), 2, {"1", "1", "0", "0"});
    hours(c, At("04.03.2024 10:00"), 2, {"5", "5", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 11:00"));
    const auto p = prepare();
    EXPECT_TRUE(p->aborted());
    EXPECT_FALSE(p->ready());
    EXPECT_EQ(p->Step(), 0);
    EXPECT_EQ(p->Row(), 2);
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!! Нет файла параметров для корректора - СОРН-1.02 N000222"});
    // What was read before the stop stays.
    EXPECT_EQ(p->slotModel().cell(2, 1), "1.0");
    EXPECT_EQ(p->memberList().cell(8, 1), "норма");
    EXPECT_EQ(p->memberList().cell(8, 3), "--");
}

TEST_F(GroupPrepTest, AGroupNameWithoutAFileLeavesEverythingEmpty)
{
    member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    RepChoices().groupName = QStringLiteral("Нема");
    hourly(At("04.03.2024 10:00"), At("04.03.2024 11:00"));
    ASSERT_TRUE(ReadGroupPeriod());
    GroupPreparation p(GroupPreparation::FromCaller());
    EXPECT_FALSE(p.start());
    EXPECT_FALSE(p.step());
    EXPECT_EQ(p.slotModel().rowCount(), 0);
    EXPECT_EQ(p.caption(), "\"отчет\" - подготовка данных группы  : \"Нема\"");
}

TEST_F(GroupPrepTest, ThePeriodOfEachCaller)
{
    struct Case {
        const char* name;
        int purpose;
        StatArchive archive;
        std::uint8_t graphKind;
        const char *from, *to;
        bool ok, isDaily;
    };
    const Case cases[] = {
        {"report hourly", 1, StatArchive::Hour, 0, "04.03.2024 10:00", "04.03.2024 10:00", true, false},
        {"report daily ignores the times", 1, StatArchive::Day, 0, "04.03.2024 23:00", "04.03.2024 01:00", true, true},
        {"report begin after end", 1, StatArchive::Hour, 0, "04.03.2024 11:00", "04.03.2024 10:00", false, false},
        {"report alarms are no slots", 1, StatArchive::Alarm, 0, "04.03.2024 10:00", "05.03.2024 10:00", false, false},
        {"graph hourly", 0, StatArchive::Day, 1, "04.03.2024 10:00", "05.03.2024 10:00", true, false},
        {"graph daily", 0, StatArchive::Hour, 2, "04.03.2024 10:00", "04.03.2024 10:00", true, true},
        {"graph begin after end", 0, StatArchive::Hour, 2, "05.03.2024 10:00", "04.03.2024 10:00", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        St().SelectBDMode = std::uint8_t(c.purpose);
        RepChoices().statArchive = c.archive;
        hourly(At(c.from), At(c.to));
        RepChoices().statArchive = c.archive;
        Db().GraphArcKind = c.graphKind;
        GraphRequest& r = Graphs().request;
        r.begDate = At(c.from).date();
        r.begTime = At(c.from).time();
        r.endDate = At(c.to).date();
        r.endTime = At(c.to).time();
        EXPECT_EQ(ReadGroupPeriod(), c.ok);
        EXPECT_EQ(GroupPrep().GroupDaily, c.isDaily);
    }
    Db().GraphArcKind = 0;
}
