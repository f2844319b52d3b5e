// The group alarm table from a group of stored correctors: its head by the
// alarm mask, one row per member that had a chosen alarm in the period, the
// stop on a member without its parameter file and the stop keys served
// every five members.
#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmMask.h"
#include "reports/AlarmWord.h"
#include "reports/GroupAlarm.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "shell/ProgramState.h"
#include "support/ParamRows.h"

#include <QDir>
#include <QTimer>

namespace {

// Stores a group of correctors with alarm records, runs the group alarm table over it and checks
// the printed lines. A test calls member() and alarm() first, then listGroup(), which saves the
// collected check-list lines as a group and loads it, then sets the alarm mask and starts the
// table. The group list, the alarm settings, the period and the gauge outlive a single call, so
// the constructor gives the first three known values and the destructor resets them all. The
// period is the two days from 04.03.2024 00:00 to 05.03.2024 23:00 in each test.
class GroupAlarmTest : public TableTest {
protected:
    GroupAlarmTest()
    {
        QDir().mkpath(folder.path(QStringLiteral("Group")));
        MakeListGrCor();
        AlarmSt() = AlarmState{};
        // While this is false, a member without a chosen alarm gets no row, so the row counts
        // below show which members matched the mask.
        AlarmSt().PrintAllCorrectors = false;
        GroupPer() = GroupPeriodState{};
        GroupPer().GroupPeriodBeg = at("04.03.2024 00:00");
        GroupPer().GroupPeriodEnd = at("05.03.2024 23:00");
    }
    ~GroupAlarmTest() override
    {
        DestroyListGrCor();
        ResetGroupState();
        AlarmSt() = AlarmState{};
        GroupPer() = GroupPeriodState{};
        RunGauge() = RunGaugeState{};
    }

    // Text that does not fit the pattern gives an invalid date-time rather than an error, so day,
    // month and hour need both digits.
    static QDateTime at(const char* text)
    {
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy HH:mm"));
    }

    // A registered corrector of the group, with its parameter file as a read stores it.
    QString member(const char* serial, const char* org, const char* branch, bool paramFile = true)
    {
        const QString number = QString::fromLatin1(serial);
        const QString cid = u'V' + number;
        directoryRecord({{2, cid}, {3, number}, {4, QStringLiteral("СОРН-1.02")}, {6, QString::fromUtf8(org)},
                         {7, QString::fromUtf8(branch)}});
        // The type texts differ on purpose: the directory record holds СОРН-1.02, while printed
        // rows are expected to begin with ЗЕПТ-1.02РВ. Only the message about a missing parameter
        // file is expected to show the directory's type.
        if (paramFile) {
            CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
            // The length is given because the bytes begin with zeros; without it QByteArray would
            // stop at the first zero and be empty.
            Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
            SetParamIdentity(number, QString::fromUtf8(org), QString::fromUtf8(branch));
            // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this
            // method must return the id.
            EXPECT_TRUE(SaveCorrectorParamFile(cid));
            CorrWin().clear();
        }
        // The line is added even without a parameter file, so such a member still belongs to the
        // group and the table reaches it.
        lines << CorrectorChecklistLine(QStringLiteral("СОРН-1.02"), number, QString::fromUtf8(org), cid);
        return cid;
    }

    // An alarm record: its date and time, the current and the previous alarm word.
    void alarm(const QString& cid, const char* date, const char* time, const char* word, const char* prev = "0000")
    {
        const QString d = QString::fromLatin1(date), t = QString::fromLatin1(time);
        dbRow(Kind::Alarm, {{7, d}, {8, t}, {9, QString::fromLatin1(word)}, {10, QString::fromLatin1(prev)},
                            {13, d + u' ' + t}},
              cid);
    }
    // An alarm record whose date field holds no date.
    void undatedAlarm(const QString& cid, const char* stamp, const char* word)
    {
        // Field 7, the date, is left out while the joined stamp in field 13 is still filled, so a
        // test can put the stamp inside the period and leave only the date missing.
        dbRow(Kind::Alarm, {{8, QStringLiteral("10:00")}, {9, QString::fromLatin1(word)},
                            {13, QString::fromLatin1(stamp)}},
              cid);
    }

    // Call it after the last member(), because the ticks are sized from the lines collected so
    // far. The group file must be written and its name made current before the loading. A failed
    // ASSERT here leaves only this method; the calling test goes on.
    void listGroup()
    {
        QList<bool> ticks(lines.size(), true);
        ASSERT_TRUE(WriteGroupFileData(QStringLiteral("g1"), QStringLiteral("Північ"), {}, QStringLiteral("0100000000"),
                                       lines, ticks));
        Grp().CurGroupName = QStringLiteral("g1");
        ASSERT_TRUE(ListGrCor()->LoadGroupCorrectors());
        CloseAllTables();
    }

    // The head and the table from the first member on.
    QStringList table()
    {
        // The table moves this row on as it works, so it goes back to the first member before each
        // run; a test can then print the same group twice.
        GroupPer().SelectBDRow = 1;
        St().GroupAlarmRowsWritten = false;
        return output([] {
            PrintGroupAlarmHead();
            PrintGroupAlarmTable();
        });
    }

    // Keeps the member rows: rules begin with "|-" and the head contains "корректор". The "- "
    // marks of a member without alarms stand at the row's end, so they don't make it look like a
    // rule.
    static QStringList rows(const QStringList& out)
    {
        QStringList r;
        for (const QString& line : out)
            if (line.startsWith(u'|') && !line.startsWith(QStringLiteral("|-")) && !line.contains(QStringLiteral("корректор")))
                r << line;
        return r;
    }

    QStringList lines;   // the group's check-list lines
};

} // namespace

TEST_F(GroupAlarmTest, PositionsOneAndSixteenOfTheMaskGiveTwoColumnsAndPositionFifteenNever)
{
    const QString a = member("004011", "Облгаз Северный район и окрестн", "магистраль северная длинная");
    const QString b = member("004022", "Райгаз", "юг");
    const QString c = member("004033", "Горгаз", "центр");
    alarm(a, "04.03.2024", "10:00", "0001");
    // The chosen bit is only in the previous word, and it must count too: 8000 marks position 16,
    // while the record of the day before marks position 1. Both marks land in the one row of this
    // member.
    alarm(a, "05.03.2024", "11:00", "0000", "8000");
    alarm(b, "04.03.2024", "12:00", "0002");   // position 2: not chosen
    alarm(c, "04.03.2024", "13:00", "4000");   // the day-total mark, even with its bit in the mask
    listGroup();
    // Position n is bit n-1, so 0x8001 chooses positions 1 and 16. The day-total bit is added to
    // show that it gives neither a column nor a row.
    AlarmSt().AlarmMaskBits = 0x8001 | DayTotalBit;

    const QStringList out = table();
    ExpectGolden(QStringLiteral("group_alarm_ru_mask.txt"), out);
    EXPECT_TRUE(out.at(1).endsWith(QStringLiteral("|01|16|"))) << out.at(1).toStdString();
    EXPECT_FALSE(out.at(1).contains(QStringLiteral("15")));
    const QStringList r = rows(out);
    ASSERT_EQ(r.size(), 1);
    // Long names are cut to the column width: 25 characters for the organisation and 15 for the
    // branch. Otherwise the row would be longer than the head, which the size check below
    // compares.
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("|ЗЕПТ-1.02РВ |004011|Облгаз Северный район и о|магистраль севе|")))
        << r[0].toStdString();
    EXPECT_TRUE(r[0].endsWith(QStringLiteral("|* |* |")));
    EXPECT_EQ(r[0].size(), out.at(1).size());
    EXPECT_TRUE(St().GroupAlarmRowsWritten);
}

TEST_F(GroupAlarmTest, TheHeadIsRussianInEveryReportLanguage)
{
    AlarmSt().AlarmMaskBits = 0x0003;
    for (int lang : {1, 2, 3}) {
        // Both language fields change together, so the head can't be following either of them.
        St().RepLanguage = St().LanguageIndex = std::uint8_t(lang);
        EXPECT_EQ(GroupAlarmHeadLine(),
                  QStringLiteral("|корректор   | N    |организация              |ветка          |01|02|"))
            << lang;
    }
}

TEST_F(GroupAlarmTest, AlarmsOutsideTheMaskOrThePeriodListOnlyWhenEveryCorrectorIsPrinted)
{
    const QString a = member("004011", "Облгаз", "север");
    const QString b = member("004022", "Райгаз", "юг");
    member("004033", "Горгаз", "центр");   // no alarm records at all
    alarm(a, "04.03.2024", "10:00", "0002", "0004");   // positions 2 and 3 only
    alarm(b, "06.03.2024", "10:00", "0001");           // after the period
    undatedAlarm(b, "04.03.2024 11:00", "0001");       // no date: not counted
    alarm(b, "04.03.2024", "12:00", "zz");             // not hexadecimal: 0
    listGroup();
    // Positions 1 and 5 are chosen. The first member's words 0002 and 0004 have no bit in common
    // with 0x0011, so its records lie in the period but don't match.
    AlarmSt().AlarmMaskBits = 0x0001 | 0x0010;

    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        AlarmSt().PrintAllCorrectors = all;
        const QStringList r = rows(table());
        // With all correctors printed, the three members give three rows with "- " in both
        // columns, including the one that has no records; otherwise no row is printed and the
        // rows-written flag stays false.
        EXPECT_EQ(r.size(), all ? 3 : 0);
        EXPECT_EQ(St().GroupAlarmRowsWritten, all);
        for (const QString& row : r)
            EXPECT_TRUE(row.endsWith(QStringLiteral("|- |- |"))) << row.toStdString();
    }
}

TEST_F(GroupAlarmTest, AMemberWithoutItsParameterFileStopsTheTableAndTheRowsWrittenStay)
{
    const QString a = member("004011", "Облгаз", "север");
    const QString b = member("004022", "Райгаз", "юг", false);
    const QString c = member("004033", "Горгаз", "центр");
    // All three have a chosen alarm, so the third one's missing row can only come from the stop at
    // the second.
    for (const QString& cid : {a, b, c})
        alarm(cid, "04.03.2024", "10:00", "0001");
    listGroup();
    AlarmSt().AlarmMaskBits = 0x0001;
    RepChoices().kind = RepKind::StatD;
    RepChoices().object = RepObject::Group;
    RepChoices().statArchive = StatArchive::Alarm;
    St().ReportOutput = 1;

    ASSERT_TRUE(OpenReportFile());
    GroupPer().SelectBDRow = 1;
    St().GroupAlarmRowsWritten = false;
    // Runs the report step instead of table(), so the rows are read from the preview and the
    // report file has to be opened first.
    GroupAlarmStep();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Внимание!!! Нет файла параметров для корректора - СОРН-1.02 N004022")});
    const QStringList r = rows(Preview().lines());
    ASSERT_EQ(r.size(), 1) << Preview().lines().join(u'\n').toStdString();
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("|ЗЕПТ-1.02РВ |004011|")));
    EXPECT_FALSE(Preview().lines().contains(QStringLiteral(" **записей не было**")));
    // The row stays on the member that failed and isn't moved past it.
    EXPECT_EQ(GroupPer().SelectBDRow, 2);
}

TEST_F(GroupAlarmTest, AStopIsSeenWhenMessagesArePumpedAfterFiveMembers)
{
    for (int n = 1; n <= 7; ++n) {
        // Pads the number to two digits, giving 004001 to 004007. The named array keeps the bytes
        // alive for the pointer passed to member().
        const QByteArray serial = QStringLiteral("0040%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
        alarm(member(serial.constData(), "Облгаз", "север"), "04.03.2024", "10:00", "0001");
    }
    listGroup();
    AlarmSt().AlarmMaskBits = 0x0001;
    ShowRunGauge(7);
    // The stop key arrives with the first messages the table lets through.
    QTimer::singleShot(0, [] { St().RepStop = true; });
    const QStringList r = rows(table());
    // Seven members are listed, but the stop is noticed after the fifth: five rows, the gauge at 5
    // and the current row already at 6, the next member.
    EXPECT_EQ(r.size(), 5);
    EXPECT_EQ(GroupPer().SelectBDRow, 6);
    EXPECT_EQ(RunGauge().value, 5);
    St().RepStop = false;
}
