/*
 * Prints the alarm section of a report from small sets of records and compares the lines with
 * totals that can be worked out by hand. Each alarm is stored in the grid and in the database, and
 * both sources have to print the same lines. A record holds the alarm word after and before a
 * change, so durations come from the time between records, and bit 0x4000 marks the record that
 * closes a gas day. Day and month totals take their volumes from the daily or monthly archive
 * record and fall back on the closing records. The last test goes through the whole report launch
 * and reads the preview.
 */
#include "ReportSelectFixture.h"

#include "database/TableKinds.h"
#include "reports/AlarmSection.h"
#include "reports/AlarmWord.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportPreview.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

#include <QDialog>
#include <QRegularExpression>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The alarm section of a March 2024 report; gas days start at 10:00.
class AlarmSectionTest : public TableTest {
protected:
    AlarmSectionTest()
    {
        // Both dates are the 15th, yet the section covers all of March, because the period is a
        // month.
        St().RepBegDate = St().RepEndDate = QStringLiteral("15.03.2024");
        RepChoices().period = RepPeriod::Month;
    }
    // One alarm record in the grid and in the corrector's table.
    void alarm(const char* date, const char* time, const char* cur, const char* prev, const char* work = "0",
               const char* std = "0")
    {
        // The order is shared by both stores: date, time, the word after the change, the word
        // before it, and the two volumes.
        const QStringList cells{QString::fromLatin1(date), QString::fromLatin1(time), QString::fromLatin1(cur),
                                QString::fromLatin1(prev), QString::fromLatin1(work), QString::fromLatin1(std)};
        gridRow(ArchiveKind::Alarm, cells);
        QMap<int, QString> f;
        // Cells 0 to 5 go into table fields 7 to 12.
        for (int c = 0; c < cells.size(); ++c)
            f[7 + c] = cells[c];
        // Field 13 repeats date and time as one text, such as "05.03.2024 11:00".
        f[13] = cells[0] + u' ' + cells[1];
        dbRow(Kind::Alarm, f);
    }
    // A daily record with its alarm volumes.
    void day(const char* date, const char* work, const char* std)
    {
        // The fifth and sixth values are the alarm volumes that the day total prints; the others
        // complete the record.
        storeDay({QString::fromLatin1(date), "10:00", "100", "90", QString::fromLatin1(work), QString::fromLatin1(std),
                  "1.050", "5.00", "0.99", "0.97", "100", "....", QString(), QString(), "99999.5"});
    }
    QStringList section(bool database)
    {
        // The setting is switched together with the function called below, so that the two name
        // the same source.
        RepChoices().printBD = database;
        return output([database] {
            if (database)
                EXPECT_TRUE(PrintAlarmsFromBD());
            else
                PrintAlarmsFromGrid();
        });
    }
    // The section from both sources, which must agree.
    QStringList both()
    {
        const QStringList grid = section(false);
        EXPECT_EQ(section(true), grid);
        return grid;
    }
};

} // namespace

TEST_F(AlarmSectionTest, AMonthOfAlarmsFromTheGridAndFromTheDatabase)
{
    // Closes the gas day of 04.03, which had no alarm, and therefore prints no row.
    alarm("05.03.2024", "10:00", "4000", "0000");
    alarm("05.03.2024", "11:00", "0001", "0000", "1.5", "1.25");
    alarm("05.03.2024", "15:30", "0000", "0001", "2.5", "2");
    // One record starts two alarms. They last until 10:00 the next day, 18 hours, which with the
    // 04:30 before them makes the 22:30 of this day's total.
    alarm("05.03.2024", "16:00", "0088", "0000", "0.5", "0.5");
    // Still active when the day closes: it goes on the next day.
    alarm("06.03.2024", "10:00", "4088", "0088", "3", "3");
    alarm("06.03.2024", "12:00", "0000", "0088", "1", "1");
    alarm("07.03.2024", "10:00", "4000", "0000", "0.25", "0.5");
    // A day of day-total records only.
    alarm("08.03.2024", "10:00", "4000", "0000");
    // Differs from the 3 and 3 of the record that closes this day, so the day total shows which
    // source it used.
    day("05.03.2024", "7.5", "6.25");

    const QStringList lines = both();
    ExpectGolden(QStringLiteral("alarms_ru_month.txt"), lines);
    const QStringList rows = dateRows(lines);
    // Four rows for each day: 11:00, 15:30, 16:00 and the total on the 5th; two continued alarms,
    // 12:00 and the total on the 6th. The second alarm of a record has no date in its row and is
    // not counted here.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[0].startsWith(u8("|05.03.2024|11:00| НАЧАЛО : Откл.датчика давления")));
    // The END row carries the day's time in alarm up to it.
    EXPECT_TRUE(rows[1].startsWith(u8("|05.03.2024|15:30| КОНЕЦ  : Откл.датчика давления")));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|2.5        |2          |04:30      |")));
    EXPECT_TRUE(rows[2].contains(u8("НАЧАЛО : Расх. газа меньше Qmin")));
    // The day total takes the daily archive's alarm volumes.
    EXPECT_EQ(rows[3], u8("|05.03.2024| --  | Итого за сутки :                                |7.50       |6.25       |22:30      |"));
    // A continued alarm opens the new day with zeros, because the volumes of the 10:00 record
    // belong to the day it closes.
    EXPECT_EQ(rows[4], u8("|06.03.2024|10:00| ПРОДОЛЖ: Расх. газа меньше Qmin                 |0          |0          |0          |"));
    EXPECT_TRUE(rows[5].contains(u8("ПРОДОЛЖ: Расх. газа больше Qmax")));
    EXPECT_TRUE(rows[6].startsWith(u8("|06.03.2024|12:00| КОНЕЦ  : Расх. газа меньше Qmin")));
    EXPECT_TRUE(rows[6].endsWith(QStringLiteral("|02:00      |")));
    // Without a daily record the closing record's own volumes.
    EXPECT_EQ(rows[7], u8("|06.03.2024| --  | Итого за сутки :                                |0.25       |0.50       |02:00      |"));
    // Nothing for 07.03, whose records are day totals only; then the
    // durations and the month total.
    int durations = 0;
    // The first duration line anchors the offsets below. Each row is followed by a rule, so the
    // rows stand two lines apart.
    while (durations < lines.size() && !lines[durations].startsWith(u8("|Сум. время")))
        ++durations;
    ASSERT_GT(durations, 0);
    EXPECT_TRUE(lines[durations].contains(u8("Откл.датчика давления")));
    EXPECT_TRUE(lines[durations].endsWith(QStringLiteral("|04:30      |")));
    // The two gas flow alarms each ran 18 hours on the first day and 2 on the second.
    EXPECT_TRUE(lines[durations + 2].endsWith(QStringLiteral("|20:00      |")));
    EXPECT_TRUE(lines[durations + 4].endsWith(QStringLiteral("|20:00      |")));
    // The time adds the day totals, 22:30 + 02:00 = 24:30, and not the durations, which would
    // count overlapping alarms twice. No month record is stored, so the volumes are those of the
    // closing records, 3 + 0.25 and 3 + 0.5; the daily record's 7.5 plays no part.
    EXPECT_EQ(lines[durations + 6],
              u8("|    --    | --  | Итого за месяц :                                |3.25       |3.50       |1дн. 00:30 |"));
    EXPECT_EQ(lines.size(), durations + 8);
}

TEST_F(AlarmSectionTest, AMonthWithoutAlarmRowsSaysSo)
{
    alarm("07.03.2024", "10:00", "4000", "0000");
    alarm("08.03.2024", "10:00", "4000", "0000");
    // A real alarm, but later than 10:00 on 1 April, when the last gas day of March closes, so it
    // must not appear.
    alarm("02.04.2024", "11:00", "0001", "0000");
    const struct {
        int lang;
        const char* line;
    } cases[] = {
        {2, "|                                          Записей не было                                             |"},
        {3, "|                                          There were no entries                                       |"},
        {1, "|                                            Записів не було                                           |"},
    };
    for (const auto& c : cases) {
        St().RepLanguage = std::uint8_t(c.lang);
        // The message and its rule are the whole section; no total follows.
        EXPECT_EQ(both(), (QStringList{u8(c.line), QString(104, u'-')})) << c.lang;
    }
}

TEST_F(AlarmSectionTest, TheMonthRecordGivesTheMonthVolumes)
{
    alarm("05.03.2024", "10:00", "4000", "0000");
    alarm("05.03.2024", "11:00", "0200", "0000", "1", "1");
    alarm("06.03.2024", "10:00", "4000", "0200", "2", "2");
    // These volumes differ from the closing record's 2 and 2, so the total reveals its source.
    storeMonth({"01.03.2024", "10:00", "100", "90", "12.5", "11", "1.050", "5.00", "", "", "100"});
    const QStringList lines = both();
    // The last line is a rule, so the total is the one before it. The time runs from 11:00 to
    // 10:00 the next day, 23 hours.
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral("|12.50      |11.00      |23:00      |")))
        << lines.at(lines.size() - 2).toStdString();
    // A period report sums the records.
    RepChoices().period = RepPeriod::Period;
    St().RepBegDate = QStringLiteral("01.03.2024");
    St().RepEndDate = QStringLiteral("10.03.2024");
    // The month record is still stored, so a total of 2.00 and not 12.50 shows that a period
    // report passes over it.
    day("05.03.2024", "1", "1");
    day("09.03.2024", "1", "1");
    const QStringList period = both();
    EXPECT_TRUE(period.at(period.size() - 2).startsWith(u8("|    --    | --  | Итого за период :")));
    EXPECT_TRUE(period.at(period.size() - 2).endsWith(QStringLiteral("|2.00       |2.00       |23:00      |")));
}

TEST_F(AlarmSectionTest, ADayReportPrintsItsDurationsAtItsDayTotalEvenInShortForm)
{
    RepChoices().period = RepPeriod::Day;
    St().RepBegDate = QStringLiteral("05.03.2024");
    RepChoices().shortAlarms = true;
    alarm("05.03.2024", "10:00", "4000", "0000");
    // Active until 12:00, which gives the expected 01:30.
    alarm("05.03.2024", "10:30", "8000", "0000");
    alarm("05.03.2024", "12:00", "0000", "8000");
    alarm("06.03.2024", "10:00", "4000", "0000");
    const QStringList lines = both();
    // The short form drops the BEGIN and END rows. What remains is one duration and the day total,
    // each with its rule.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(u8("|Сум. время      |Пропало питание счетчика")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("|01:30      |")));
    EXPECT_TRUE(lines[2].startsWith(u8("|05.03.2024| --  | Итого за сутки :")));
}

TEST_F(AlarmSectionTest, BadRecordsPrintWithoutWrongTotals)
{
    alarm("05.03.2024", "10:00", "4000", "0000");
    // A word that is not hexadecimal is no alarm; volumes that are no number count 0.
    alarm("05.03.2024", "11:00", "zz", "0000", "abc", "*****");
    alarm("05.03.2024", "12:00", "0002", "0000", "abc", "1");
    alarm("05.03.2024", "13:00", "0000", "0002", "1", "1");
    alarm("06.03.2024", "10:00", "4000", "0000", "x", "1");
    const QStringList lines = both();
    const QStringList rows = dateRows(lines);
    // "zz" reads as 0, the same as the word before it, so 11:00 gives no row. BEGIN, END and the
    // day total remain.
    ASSERT_EQ(rows.size(), 3);
    // The cell repeats the text "abc" as it was stored; only a sum turns it into a number.
    EXPECT_TRUE(rows[0].contains(u8("|abc        |1          |00:00")));
    // The "x" of the closing record becomes 0.00, while the valid 1 beside it is kept.
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral("|0.00       |1.00       |01:00      |")));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(AlarmSectionTest, AMonthlyReportRunCarriesTheAlarmSection)
{
    alarm("05.03.2024", "10:00", "4000", "0000");
    alarm("05.03.2024", "11:00", "0001", "0000", "1.5", "1.25");
    alarm("05.03.2024", "15:30", "0000", "0001", "2.5", "2");
    alarm("06.03.2024", "10:00", "4000", "0000", "3", "3");
    storeMonth({"01.03.2024", "10:00", "100", "90", "4", "3.25", "1.050", "5.00", "", "", "100"});
    St().ModelName = QStringLiteral("СОРН");
    RepChoices().content = RepContent::Alarms;
    // This run passes through the launch, so its dates are given as choices and not only as the
    // text dates in St().
    RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 15);
    // The dialog runs its own event loop here instead of being answered by the runner.
    SetReportModalRunner([](QDialog& dlg) { return dlg.exec(); });
    StartReportPrint(1);
    EXPECT_EQ(msgs.texts(), QStringList());
    const QStringList lines = Preview().lines();
    ExpectGolden(QStringLiteral("report_alarms_ru_month.txt"), lines);
    const int head = int(lines.indexOf(u8("                          Диагностические сообщения о аварийных ситуациях")));
    // indexOf gives -1 for a missing heading, so this also stops the test when the section was not
    // printed.
    ASSERT_GT(head, 0);
    // Cutting at the heading keeps dated rows of earlier parts out of the count: 11:00, 15:30 and
    // the day total.
    EXPECT_EQ(dateRows(lines.mid(head)).size(), 3);
    EXPECT_FALSE(lines.filter(u8("| Итого за месяц :")).isEmpty());
}
