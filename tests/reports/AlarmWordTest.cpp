/*
 * Pins down the pieces from which the alarm section is built: turning an alarm word into row text,
 * printing rows, totals and legends, and translating the user's mask into word bits. Alarms are
 * addressed by display position, 1 to 16, which does not always follow the bit order: position 4
 * is bit 0x0010 and position 7 is 0x0008. The print functions write to the report output that the
 * fixture captures, and they note in AlarmSt() what has been printed, so their result depends on
 * the settings and flags in place before the call.
 */
#include "ReportSelectFixture.h"

#include "reports/AlarmWord.h"
#include "reports/ReportChoices.h"
#include "shell/ProgramState.h"

namespace {

class AlarmWordTest : public TableTest {
protected:
    static QString u8(const char* text) { return QString::fromUtf8(text); }
    QStringList lines(const std::function<void()>& write) { return output(write); }
};

} // namespace

TEST_F(AlarmWordTest, TransitionTextFollowsTheDisplayOrder)
{
    struct Case {
        int lang;
        bool complex;
        int k;
        std::uint16_t cur, prev;
        const char* text;
    };
    // A position gives text only when its bit differs between the two words: newly set is BEGIN,
    // newly cleared is END. Position 15 is the exception, since 0x4000 against 0x4000 still gives
    // the day total. The spacing before the colon is compared exactly and varies between the
    // texts, as in "BEGIN:" and "BEGIN :".
    const Case cases[] = {
        {2, false, 1, 0x0001, 0x0001, ""},   // continues: no row
        {2, false, 1, 0x0000, 0x0000, ""},
        {2, false, 1, 0x0001, 0x0000, "НАЧАЛО : Откл.датчика давления(работа по Pconst)"},
        {2, false, 7, 0x0000, 0x0008, "КОНЕЦ  : Расх. газа меньше Qmin"},
        // Position 4 is bit 0x0010, not 0x0008.
        {2, false, 4, 0x0008, 0x0000, ""},
        {2, false, 4, 0x0010, 0x0000, "НАЧАЛО : Откл.преобраз.темпер.(работа по Tconst)"},
        {2, false, 15, 0x4000, 0x0000, "Итого за сутки :"},
        {2, false, 15, 0x4000, 0x4000, "Итого за сутки :"},
        {2, false, 1, 0x4000, 0x0000, ""},
        {1, false, 16, 0x0000, 0x8000, "КІНЕЦЬ : Вимкнення живлення лічильника"},
        {3, false, 8, 0x0080, 0x0000, "BEGIN: Gas consumption more than Qmax"},
        {3, false, 8, 0x0000, 0x0080, "END    : Gas consumption more than Qmax"},
        {2, false, 12, 0x0800, 0x0000, "НАЧАЛО : Имитация расхода при отсут.счетчика"},
        {2, true, 12, 0x0800, 0x0000, "НАЧАЛО : Отказ датчика расхода"},
        {3, true, 12, 0x0800, 0x0000, "BEGIN : Flow sensor error"},
        {1, true, 12, 0x0000, 0x0800, "КІНЕЦЬ : Відмова перетворювача витрати"},
        // A bit outside the word's sixteen positions does not exist; none is unknown.
        {2, false, 17, 0xFFFF, 0x0000, ""},
    };
    for (const Case& c : cases) {
        St().RepLanguage = std::uint8_t(c.lang);
        // Decides the name of position 12: a simulated flow without the flag, a flow sensor
        // failure with it.
        St().Model101 = c.complex;
        EXPECT_EQ(AlarmTransitionText(c.k, c.cur, c.prev), u8(c.text)) << c.k << " " << c.cur << " " << c.lang;
    }
}

TEST_F(AlarmWordTest, OnlyTheDayTotalBitLeavesTheStateOff)
{
    // Starts as true, so the first expected false has to be written by the call.
    AlarmSt().AlarmStateOn = true;
    SetAlarmPresentFlag(0x4000);
    EXPECT_FALSE(AlarmSt().AlarmStateOn);
    // 0x4800 is the day-total bit together with 0x0800, a real alarm.
    SetAlarmPresentFlag(0x4800);
    EXPECT_TRUE(AlarmSt().AlarmStateOn);
    SetAlarmPresentFlag(0x0000);
    EXPECT_FALSE(AlarmSt().AlarmStateOn);
    // Blanks are dropped inside the text as well as around it, and text that is not hexadecimal
    // reads as 0, which means no alarm.
    EXPECT_EQ(AlarmWordFromText(QStringLiteral(" 40 01 ")), 0x4001);
    EXPECT_EQ(AlarmWordFromText(QStringLiteral("zz")), 0);
}

TEST_F(AlarmWordTest, TwoBitsOfOneRecordGiveTwoRowsTheSecondWithoutValues)
{
    const QString prefix = AlarmRecordPrefix(QStringLiteral("05.03.2024"), QStringLiteral("16:00"));
    const QString cells = AlarmValueCells(QStringLiteral("0.5"), QStringLiteral("0.25"), QStringLiteral("00:00"));
    const QStringList out = lines([&] {
        // Walks every position of one record. Only 7 and 8 have a transition, and an empty text
        // prints neither a row nor a rule.
        for (int k = 1; k <= 16; ++k)
            PrintAlarmRowLine(prefix, AlarmTransitionText(k, 0x0088, 0x0000), cells);
    });
    const QString rule = u'|' + QString(102, u'-') + u'|';
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0], u8("|05.03.2024|16:00| НАЧАЛО : Расх. газа меньше Qmin                 |0.5        |0.25       |00:00      |"));
    EXPECT_EQ(out[1], rule);
    // The record's values stand on its first row only, so they do not appear a second time for its
    // other alarms.
    EXPECT_EQ(out[2], u8("|       ---| --  | НАЧАЛО : Расх. газа больше Qmax                 |   ----    |   ----    |   ----    |"));
    EXPECT_EQ(out[3], rule);
    for (const QString& l : out)
        EXPECT_EQ(l.size(), 104);
    EXPECT_TRUE(AlarmSt().AlarmRowsPrinted && AlarmSt().AlarmDayRowsPrinted && AlarmSt().AlarmRecordRowPrinted);
}

TEST_F(AlarmWordTest, LineWidthsInTheThreeLanguages)
{
    St().Model201 = true;
    const QString prefix = AlarmRecordPrefix(QStringLiteral("06.03.2024"), QStringLiteral("10:00"));
    const QString cells = AlarmValueCells(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("03:00"));
    for (int lang : {1, 2, 3}) {
        St().RepLanguage = std::uint8_t(lang);
        for (RepPeriod p : {RepPeriod::Month, RepPeriod::Period}) {
            RepChoices().period = p;
            const QStringList out = lines([&] {
                // This word and the next also carry 0x4000, as when a day closes with an alarm
                // still active. The position passed in decides which alarm is printed.
                PrintAlarmContinueLine(prefix, 13, 0x5000);
                PrintAlarmContinueLine(prefix, 12, 0x4800);
                PrintDayTotalLine(QStringLiteral("06.03.2024"), cells);
                PrintPeriodTotalLine(cells);
                PrintAlarmDurationLine(QStringLiteral("1дн. 02:00"), 7);
                PrintAlarmTableHead();
            });
            // Five rows with a rule each make ten lines, and the table head adds four.
            ASSERT_EQ(out.size(), 14) << lang;
            // Index 8 is the duration row, after four pairs of row and rule. In English it is 103
            // characters wide.
            for (int i = 0; i < out.size(); ++i)
                EXPECT_EQ(out[i].size(), lang == 3 && i == 8 ? 103 : 104) << lang << " line " << i << " " << out[i].toStdString();
            // The English CONTINUE bar stands one column to the right.
            EXPECT_EQ(out[0].indexOf(u'|', 17), lang == 3 ? 18 : 17) << lang;
        }
    }
    St().RepLanguage = 3;
    const QStringList en = lines([&] { PrintAlarmContinueLine(prefix, 1, 0x0001); });
    // A text longer than its field pushes the cells to the right.
    EXPECT_EQ(en[0], QStringLiteral("|06.03.2024|10:00 |CONTINUE: Disable pressure sensor (Pconst operation)"
                                    "|0          |0          |0          |"));
}

TEST_F(AlarmWordTest, ContinueLinesSkipTheDayTotalAndClearBits)
{
    const QString prefix = AlarmRecordPrefix(QStringLiteral("06.03.2024"), QStringLiteral("10:00"));
    const QStringList out = lines([&] {
        // Position 15 is set in 0x4000 but gives no row, and the other positions are clear, so the
        // printed flag stays false as well.
        for (int k = 1; k <= 16; ++k)
            PrintAlarmContinueLine(prefix, k, 0x4000);
    });
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(AlarmSt().AlarmRowsPrinted);
}

TEST_F(AlarmWordTest, ShortFormCountsRowsButWritesOnlyTotals)
{
    RepChoices().shortAlarms = true;
    const QString cells = AlarmValueCells(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("03:00"));
    for (RepPeriod p : {RepPeriod::Month, RepPeriod::Day}) {
        RepChoices().period = p;
        // The flags outlive a pass. Without this reset the second period would begin with
        // AlarmRowsPrinted already true, and the check below would prove nothing.
        AlarmSt() = AlarmState{};
        const QStringList out = lines([&] {
            PrintAlarmRowLine(AlarmRecordPrefix(QStringLiteral("05.03.2024"), QStringLiteral("11:00")),
                              AlarmTransitionText(1, 1, 0), cells);
            PrintAlarmContinueLine(AlarmRecordPrefix(QStringLiteral("05.03.2024"), QStringLiteral("10:00")), 1, 1);
            PrintDayTotalLine(QStringLiteral("05.03.2024"), cells);
            PrintPeriodTotalLine(cells);
        });
        // The rows count as printed although the short form wrote none of them, so the flag tells
        // that alarms occurred, not that lines exist.
        EXPECT_TRUE(AlarmSt().AlarmRowsPrinted);
        // A day report keeps its day total; the month keeps only its total.
        const bool day = p == RepPeriod::Day;
        // The day report writes the day total and the period total, each with a rule; the month
        // writes its one total and a rule.
        ASSERT_EQ(out.size(), day ? 4 : 2) << int(p);
        if (day) {
            EXPECT_TRUE(out[0].startsWith(u8("|05.03.2024| --  | Итого за сутки :"))) << out[0].toStdString();
        }
        EXPECT_TRUE(out[day ? 2 : 0].startsWith(day ? u8("|    --    | --  | Итого за период :")
                                                    : u8("|    --    | --  | Итого за месяц :")));
    }
}

TEST_F(AlarmWordTest, LegendListsEveryPositionTheMaskLeavesOutTheDayTotal)
{
    St().Model101 = true;
    const QStringList legend = lines(PrintAlarmLegend);
    // Three lines stand before the sixteen rows and two after them, so position k is at index k +
    // 2.
    ASSERT_EQ(legend.size(), 21);
    EXPECT_EQ(legend[1], QStringLiteral("////"));
    EXPECT_EQ(legend[2], u8("                 Коды  аварийных ситуаций:"));
    // The dots fill the text to 53 characters without counting the number in front: 22 characters
    // take 31 dots. The last column is the alarm's bit in the word, which is why the seventh row
    // shows 0008.
    EXPECT_EQ(legend[3 + 6], u8("07 Расх. газа меньше Qmin") + QString(53 - 22, u'.') + QStringLiteral("  0008"));
    EXPECT_EQ(legend[3 + 11], u8("12 Отказ датчика расхода") + QString(53 - 21, u'.') + QStringLiteral("  0800"));
    EXPECT_EQ(legend[3 + 14], u8("15 Итого за сутки :") + QString(53 - 16, u'.') + QStringLiteral("  4000"));
    EXPECT_EQ(legend[19], QStringLiteral("/////"));

    // The mask legend: the table's own texts, position 15 never, the flow
    // sensor not named.
    AlarmSt().AlarmMaskBits = 0xFFFF;
    const QStringList mask = lines(PrintMaskLegend);
    // An empty line, the heading, fifteen rows and an empty line. Position 15 is missing although
    // its mask bit is set, so position 16 moves up to index 16.
    ASSERT_EQ(mask.size(), 18);
    EXPECT_EQ(mask[1], u8("           Номера внештатной ситуации в таблице:"));
    EXPECT_EQ(mask[2], u8("Откл.датчика давления(работа по Pconst)") + QString(53 - 39, u'.') + QStringLiteral(" - 01"));
    EXPECT_EQ(mask[13], u8("Имитация расхода при отсут.счетчика") + QString(53 - 35, u'.') + QStringLiteral(" - 12"));
    EXPECT_EQ(mask[16].right(5), QStringLiteral(" - 16"));

    AlarmSt().AlarmMaskBits = 0;
    EXPECT_EQ(lines(PrintMaskLegend), (QStringList{QString(), mask[1], QString()}));
    // With the numbers switched off even the heading goes, which an empty mask still prints.
    AlarmSt().PrintAlarmNumbers = false;
    EXPECT_TRUE(lines(PrintMaskLegend).isEmpty());
    // English has no heading of its own.
    St().RepLanguage = 3;
    AlarmSt().PrintAlarmNumbers = true;
    EXPECT_EQ(lines(PrintMaskLegend).value(1), u8("           Номера позаштатної ситуації в таблиці:"));
}

TEST_F(AlarmWordTest, MaskChoicesAndChosenBits)
{
    // The choices stay Russian although the interface language is English here.
    St().LanguageIndex = 3;
    const QStringList items = FillMaskChoices();
    ASSERT_EQ(items.size(), 15);
    EXPECT_EQ(items[0], u8("01 Откл.датчика давления(работа по Pconst)"));
    EXPECT_EQ(items[13], u8("14 Проверка без демонтажа"));
    // Up to row 13 the position is the row plus one. Row 14 is position 16, so code that maps rows
    // to mask bits has to step over position 15.
    EXPECT_EQ(items[14], u8("16 Пропало питание счетчика"));

    struct Case {
        std::uint16_t mask, bits;
    };
    // Mask bits follow the display positions, while the result follows the alarm word. 0x0048
    // holds positions 4 and 7, whose word bits are 0x0010 and 0x0008, together 0x0018. The day
    // total, 0x4000, is dropped from the result.
    for (const Case& c : {Case{0xBFFF, 0xBFFF}, Case{0x4000, 0x0000}, Case{0x0048, 0x0018}, Case{0x8001, 0x8001},
                          Case{0x0080, 0x0080}, Case{0x0008, 0x0010}}) {
        AlarmSt().AlarmMaskBits = c.mask;
        EXPECT_EQ(ChosenAlarmBits(), c.bits) << c.mask;
    }
    // Seen bits are kept in the order of the alarm word, so 0x0010 answers for position 4 and not
    // for position 5.
    AlarmSt().AlarmSeenBits = 0x0010;
    EXPECT_TRUE(IsAlarmPositionSeen(4));
    EXPECT_FALSE(IsAlarmPositionSeen(5));
}
