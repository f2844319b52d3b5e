/*
 * Checks how alarms of a newer corrector become report lines. Alarms go into the Alarm grid as
 * rows of ready texts, RunSeam runs the printing steps by name, and the printed lines are compared
 * with literal rows or a golden file. St().Edition picks the layout: the summary with or without
 * standard volume, or the sensor-alarm table. State, choices and totals are global, so the fixture
 * sets them before each test and summary() clears the totals again before printing.
 */
#include "ReportSelectFixture.h"

#include "reports/NewerAlarms.h"
#include "reports/ReportChoices.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <QRegularExpression>

namespace {

// Cyrillic literals are UTF-8 bytes; read as Latin-1, every Cyrillic letter would become two
// characters and the column widths would no longer match.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The alarm grid of a newer corrector in a March 2024 month report; gas
// days start at 10:00.
class NewerAlarmsTest : public TableTest {
protected:
    NewerAlarmsTest()
    {
        St().IsNewCor = true;
        St().Edition = 1;
        // The day within the month does not limit the rows: with the 15th set, events of 5 to 7
        // March are printed and one of 5 April is not.
        St().RepBegDate = St().RepEndDate = QStringLiteral("15.03.2024");
        RepChoices().period = RepPeriod::Month;
        CorrectGrids().grid(ArchiveKind::Alarm).setColCount(17);
        CorrectGrids().grid(ArchiveKind::HourlyAlarm).setColCount(17);
        ClearAlarmTotals();
    }
    // The sensor state outlives the test object, so channels set by one test would otherwise name
    // alarms in the next.
    ~NewerAlarmsTest() override { TmSensors() = TmSensorState{}; }
    // One decoded alarm event: code, when, seconds, repeats, volumes.
    void event(const char* date, const char* time, int code, const char* seconds, const char* repeats, const char* work,
               const char* standard)
    {
        // Start and end get the same text, and the duration text is fixed at 00:10:00. Totals come
        // from the seconds cell instead, so 1800 counts as half an hour whatever the duration text
        // says.
        const QString start = QString::fromLatin1(date) + u' ' + QString::fromLatin1(time) + QStringLiteral(":00");
        gridRow(ArchiveKind::Alarm, {QString::fromLatin1(date), QString::fromLatin1(time), DiagCodeName(code),
                                     QStringLiteral("1700000000"), start, QStringLiteral("1700000600"), start,
                                     QString::fromLatin1(seconds), QStringLiteral("00:10:00"),
                                     QString::fromLatin1(repeats), QString::fromLatin1(work),
                                     QString::fromLatin1(standard), QStringLiteral("0.3"), QString(), QString(),
                                     QString::number(code)});
    }
    QStringList summary()
    {
        // The totals are cleared first because printing the rows adds to them; a second summary in
        // one test would otherwise start from the first one's sums.
        return output([] {
            RunSeam(QStringLiteral("ClearAlarmTotals"));
            RunSeam(St().Edition == 3 ? QStringLiteral("PrintAlarmHeadNew") : QStringLiteral("PrintAlarmSummaryHead"));
            RunSeam(QStringLiteral("PrintAlarmSummary"));
        });
    }
};

} // namespace

TEST_F(NewerAlarmsTest, DecimalTextsInThousandths)
{
    // The result is the whole part followed by exactly three fraction digits, padded or cut but
    // not rounded: 12.3456 gives 12345. Leading zeros stay (0.001 gives 0001), a comma counts as a
    // point, and a text without digits gives 000.
    const struct {
        const char* text;
        const char* milli;
    } cases[] = {{"12.5", "12500"}, {"7", "7000"}, {"", "000"}, {"12.3456", "12345"}, {"12,5", "12500"},
                 {"0.001", "0001"}, {"1.2.3", "1230"}, {"abc", "000"}};
    for (const auto& c : cases)
        EXPECT_EQ(DecimalTextToThousandths(QString::fromLatin1(c.text)), QString::fromLatin1(c.milli)) << c.text;
}

TEST_F(NewerAlarmsTest, AMonthPrintsItsRowsThenOneTotalPerCodeInCodeOrder)
{
    event("05.03.2024", "12:00", 2, "1800", "2", "12,5", "10.25");
    event("06.03.2024", "09:59", 1, "90000", "1", "7", "");
    // At the next day's contract hour: the next day's first row.
    event("06.03.2024", "10:00", 22, "60", "5", "100", "100");
    // The same code as the first event, on another gas day, so the month total has to join the
    // two.
    event("07.03.2024", "11:00", 2, "60", "1", "1", "1");
    event("07.03.2024", "12:00", 0, "60", "5", "100", "100");
    const QStringList lines = summary();
    ExpectGolden(QStringLiteral("newer_ru_summary.txt"), lines);
    const QStringList totals = lines.filter(QRegularExpression(u8("^\\|за месяц")));
    ASSERT_EQ(totals.size(), 2);
    // 90000 seconds are one day (86400) plus one hour (3600). The empty standard volume of this
    // event counts as 0.00.
    EXPECT_EQ(totals[0], u8("|за месяц  |Perr      |-\"\"-      |-\"\"-      |01д.01:00:00|1     |7.00        |0.00        |-\"\"-       |"));
    // The two code 2 events add up: 1800 + 60 seconds are 31 minutes, 2 + 1 repeats are 3, 12.5 +
    // 1 is 13.50 and 10.25 + 1 is 11.25.
    EXPECT_EQ(totals[1], u8("|за месяц  |Pmin      |-\"\"-      |-\"\"-      |    00:31:00|3     |13.50       |11.25       |-\"\"-       |"));
    // The rows of codes 22 and 0 are printed.
    EXPECT_EQ(lines.filter(QStringLiteral("|100         |100         |")).size(), 2);
    for (const QString& l : lines.mid(3))
        EXPECT_EQ(l.size(), lines[4].size()) << l.toStdString();
}

TEST_F(NewerAlarmsTest, EditionThreeHasNoStandardVolume)
{
    St().Edition = 3;
    event("05.03.2024", "12:00", 2, "1800", "2", "12.5", "10.25");
    const QStringList lines = summary();
    EXPECT_TRUE(lines.filter(QStringLiteral("10.25")).isEmpty());
    // The cell after the working volume is already the 0.3 that event() writes behind the standard
    // volume, so the column is left out, not printed empty.
    EXPECT_FALSE(lines.filter(QStringLiteral("|12.5        |0.3        |")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("|12.50       |-\"\"-       |")).isEmpty());
    for (const QString& l : lines.mid(3))
        EXPECT_EQ(l.size(), lines[4].size()) << l.toStdString();
}

TEST_F(NewerAlarmsTest, NoRowsSaysSoInTheReportLanguage)
{
    // An April event lies outside the March report, so the grid is not empty but no row qualifies.
    event("05.04.2024", "12:00", 2, "1800", "2", "12.5", "10.25");
    St().RepLanguage = 3;
    EXPECT_EQ(summary().mid(7), (QStringList{QStringLiteral("|                                      There were no entries                                          |"),
                                             QString(103, u'-')}));
    // The sensor-alarm table has no English heading: its rules are empty.
    St().Edition = 4;
    const QStringList table = output([] {
        RunSeam(QStringLiteral("PrintAlarmTableHeadShort"));
        RunSeam(QStringLiteral("PrintAlarmTable"));
    });
    EXPECT_EQ(table.value(7), QStringLiteral("|                                      There were no entries                                          |"));
    EXPECT_EQ(table.value(8), QString());
}

TEST_F(NewerAlarmsTest, TheSensorAlarmTableSplitsItsLongCells)
{
    St().Edition = 4;
    event("05.03.2024", "12:00", 3, "1800", "2", "12.5", "10.25");
    // The cell is cut after 15 characters. The two blanks after "за" fill the first part to that
    // width, so the second line starts exactly at "порог".
    CorrectGrids().grid(ArchiveKind::Alarm).setCell(1, 3, QStringLiteral("Знач.вышло за  порог \"T1\""));
    const QStringList lines = output([] {
        RunSeam(QStringLiteral("PrintAlarmTableHeadShort"));
        RunSeam(QStringLiteral("PrintAlarmTable"));
    });
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], u8("|05.03.2024|Знач.вышло за  |05.03.2024|05.03.2024|00:10:00    |2     |12.5      |10.25     |0.3       |"));
    EXPECT_EQ(lines[8], u8("|          |порог \"T1\"     | 12:00:00 | 12:00:00 |            |      |          |          |          |"));
    EXPECT_EQ(lines[9], QString(lines[4].size(), u'-'));
}

TEST_F(NewerAlarmsTest, SensorAlarmTextsFollowThePresentChannels)
{
    // Alarm codes count the channels present, two codes each, not the array slots. Slots 1, 3 and
    // 5 are filled, so codes 3 and 4 belong to slot 3, and code 7 would need a fourth channel.
    TmSensors().TmSensorKinds[1] = 1;    // Pабс1
    TmSensors().TmSensorKinds[3] = 10;   // T1
    TmSensors().TmSensorKinds[5] = 23;
    // Discrete channels are counted the same way from code 19: the only one, in slot 2, takes 19
    // and 20, which share one text, and 21 finds none.
    TmSensors().TmSensorKinds2[2] = 1;
    TmSensors().discreteName = [](int kind) { return kind == 1 ? u8("Затопление") : QString(); };
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {1, "Отказ аналог.  датчика \"Pабс1\""},
        {2, "Знач.вышло за  порог \"Pабс1\""},
        {3, "Отказ аналог.  датчика \"T1\""},
        {4, "Знач.вышло за  порог \"T1\""},
        {5, "Отс.ток при вкл.крана \"Uba\""},
        {7, "тип датчика не определен"},
        {19, "Дискр.  датчик \"Затопление\""},
        {20, "Дискр.  датчик \"Затопление\""},
        {21, "тип датчика не определен"},
        {0, "тип датчика не определен"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorAlarmText(c.code), u8(c.text)) << c.code;
}
