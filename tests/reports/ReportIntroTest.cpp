// The start of a corrector report: the parameters in force the day before
// the period, the start volumes with the meter reading, the units line and
// the standard-volume total lines at the start and the end.
#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamMemory.h"
#include "common/NumConv.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportIntro.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportPreview.h"
#include "reports/ReportSelect.h"
#include "reports/ReportVstd.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QDialog>

namespace {

// A day-parameter field: density, CO2, N2 as single reals, then contract
// hour, contract day and method.
QString dayParams(float density, float co2, float n2, int hour, int day, int method)
{
    QString field;
    // Each single takes 4 bytes, so 8 hex digits. The three values fill the first 24 digits of the
    // field.
    for (float v : {density, co2, n2})
        field += QString::fromLatin1(SingleToBytes(v).toHex().toUpper());
    // The closing 0 fills the last group up to four bytes: hour 9, day 5 and method 3 become
    // "09050300", and the whole field has 32 digits.
    for (int b : {hour, day, method, 0})
        field += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return field;
}

// A daily row from column 1: date, time, the four volumes, meter reading
// (column 11), day parameters (13) and standard-volume total (15).
QStringList dayRow(const char* date, const char* work, const char* std, const char* meter,
                   const QString& params = QString(), const char* total = "")
{
    // The alarm volumes are 0.5 and 0.25 in each row built here. The expected sums count on them:
    // working volume 12.5 gives 13.00 and standard volume 10 gives 10.25.
    return {QString::fromLatin1(date), "10:00", QString::fromLatin1(work), QString::fromLatin1(std), "0.5", "0.25",
            "1.050", "5.00", "0.99", "0.97", QString::fromLatin1(meter), "....", params, QString(),
            QString::fromLatin1(total)};
}

// Holds a day report for 15.03.2024 together with the corrector's current readings. The tests
// store archive rows, then call startLines() for the printed start volumes or intro() for the
// parameters, once for each source, and expect the same result unless they state a difference.
class IntroTest : public TableTest {
protected:
    IntroTest()
    {
        RepChoices().period = RepPeriod::Day;
        setBegin(QDate(2024, 3, 15));
        // The field has to be visible as well as filled, since the standard-volume total lines are
        // left out for a corrector that doesn't show it.
        CorrWin().setVisible(QStringLiteral("LabeledEdit16"), true);
        // The current standard total. The two fields below hold today's volumes, which are taken
        // off it when a start total has to be worked back: 5000 - 10 - 0.5 = 4989.5.
        corField("LabeledEdit16", QStringLiteral("5000"));
        corField("StaticText18", QStringLiteral("10"));
        corField("StaticText8", QStringLiteral("0.5"));
    }
    void setBegin(const QDate& d)
    {
        // The dates exist twice, as dates in the choices and as text in the program state. Both
        // are set here, so that no routine sees a different day from the others.
        RepChoices().begDate = RepChoices().endDate = d;
        St().RepBegDate = St().RepEndDate = d.toString(QStringLiteral("dd.MM.yyyy"));
    }
    // The day's row in the grid and in the corrector's table.
    void both(const QStringList& cells) { storeDay(cells); }
    QStringList startLines(bool database)
    {
        // The same print routine is called for both sources; printBD is the one setting that
        // differs between the two runs.
        RepChoices().printBD = database;
        // Several tests print for the grid and then for the database. Clearing the sums keeps the
        // first run from adding to the second.
        ClearReportSums();
        return output([] { PrintStartVolumesFromGrid(St().QDel); });
    }
    void intro(bool database)
    {
        RepChoices().printBD = database;
        // Emptied first, so that parameters loaded by an earlier run can't pass for those of this
        // one. A source that loads nothing then leaves empty texts.
        Cls().ParRowTexts = {};
        if (database)
            PrintReportIntroFromBD();
        else
            PrintReportIntroFromGrid();
    }
};

} // namespace

TEST_F(IntroTest, TheDayBeforeThePeriodGivesTheParametersFromEitherSource)
{
    // Three neighbouring days with different parameters: a routine that took the report day
    // itself, or went back a day too far, would show in each value below.
    both(dayRow("13.03.2024", "1", "1", "100", dayParams(0.5f, 1.25f, 2.5f, 8, 3, 2)));
    both(dayRow("14.03.2024", "1", "1", "100", dayParams(0.6865f, 0.125f, 0.75f, 9, 5, 3)));
    both(dayRow("15.03.2024", "1", "1", "100", dayParams(0.9f, 0.9f, 0.9f, 7, 7, 1)));
    for (bool database : {false, true}) {
        intro(database);
        EXPECT_EQ(ParRowText(51), QStringLiteral("0.6865")) << database;
        EXPECT_EQ(ParRowText(52), QStringLiteral("0.125")) << database;
        EXPECT_EQ(ParRowText(53), QStringLiteral("0.75")) << database;
        // Contract hour, contract day and method come from the last group of the field, which
        // holds them as single bytes.
        EXPECT_EQ(ParByte(1, 2), 9) << database;
        EXPECT_EQ(ParByte(1, 3), 5) << database;
        EXPECT_EQ(ParByte(2, 2), 3) << database;
        // The corrector window shows them.
        FillCorrectorParams();
        EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit1")), QStringLiteral("0.6865")) << database;
        // The stored hour is a plain byte, 9, and the window shows it as a time with two digits.
        EXPECT_EQ(CorrWin().text(QStringLiteral("MaskEdit3")), QStringLiteral("09:00")) << database;
    }
}

TEST_F(IntroTest, AShortDayParameterFieldReadsAsZeroAndTheHourlyTotalsKeepTheDatabaseOut)
{
    // 12 digits hold the whole density but only half of the CO2 group. A group that isn't complete
    // reads as zero and isn't decoded in part, and the groups after it are zero too.
    both(dayRow("14.03.2024", "1", "1", "100", dayParams(0.6865f, 0.125f, 0.75f, 9, 5, 3).left(12)));
    for (bool database : {false, true}) {
        intro(database);
        EXPECT_EQ(ParRowText(51), QStringLiteral("0.6865")) << database;
        EXPECT_EQ(ParRowText(52), QStringLiteral("0")) << database;
        EXPECT_EQ(ParRowText(53), QStringLiteral("0")) << database;
        EXPECT_EQ(ParByte(1, 2), 0) << database;
        EXPECT_EQ(ParByte(2, 2), 0) << database;
    }
    // Group 1 would begin at the ninth digit and the text has seven, so the result is four zero
    // bytes and not an empty array.
    EXPECT_EQ(DayParamGroupBytes(QStringLiteral("0102030"), 1), QByteArray(4, '\0'));
    // A pair that isn't hexadecimal spoils just its own byte; the bytes around it keep their
    // values.
    EXPECT_EQ(DayParamGroupBytes(QStringLiteral("01zz0304"), 0), QByteArray::fromHex("01000304"));

    // Totals from the hourly archive: the grid still loads, the database does not.
    St().TotalsFromHourly = true;
    intro(false);
    EXPECT_EQ(ParRowText(51), QStringLiteral("0.6865"));
    intro(true);
    // The text is empty and not "0": nothing was loaded after intro() cleared it.
    EXPECT_EQ(ParRowText(51), QString());
}

TEST_F(IntroTest, DayAndMonthStartVolumesFromEitherSource)
{
    // A day report on the 1st takes the last day of the month before.
    both(dayRow("29.02.2024", "12.5", "10", "28999.75", QString(), "777.5"));
    // The row of the report day itself, with values that would stand out if it were taken in place
    // of the day before.
    both(dayRow("01.03.2024", "99", "99", "1"));
    storeMonth({"01.01.2024", "10:00", "300", "290", "1", "2", "1.050", "5.00", "0.99", "0.97", "100"});
    // This is the record the month report needs. The months on either side of it guard against
    // taking the first, the last or the report month's own record.
    storeMonth({"01.02.2024", "10:00", "400.5", "380", "2", "3", "1.050", "5.00", "0.99", "0.97", "20000.5"});
    storeMonth({"01.03.2024", "10:00", "500", "480", "3", "4", "1.050", "5.00", "0.99", "0.97", "30000"});
    setBegin(QDate(2024, 3, 1));
    for (bool database : {false, true}) {
        RepChoices().period = RepPeriod::Day;
        EXPECT_EQ(startLines(database),
                  (QStringList{"Объем за прошлый день      | Vраб.+Vраб.авр. =12.5+0.5=13.00",
                               "(м.куб.)                   | Vст.у+Vст.у.авр.=10+0.25=10.25", "",
                               "Показания счетчика на начало 01.03.2024 - 28999.75(м.куб)",
                               "Vстандартный ОБЩИЙ на начало - 777.50(м.куб)"}))
            << database;
        // The reading is kept as a number as well as printed, and both have to come from the same
        // record.
        EXPECT_DOUBLE_EQ(St().MeterReadingSum, 28999.75) << database;
        EXPECT_DOUBLE_EQ(RepTables().VstdBeg, 777.5) << database;

        // March: February's monthly record.
        RepChoices().period = RepPeriod::Month;
        // The 15th shows that a month report goes by the month of its start date and not by the
        // day.
        setBegin(QDate(2024, 3, 15));
        const QStringList month = startLines(database);
        ASSERT_GE(month.size(), 4) << database;
        EXPECT_EQ(month[0], QStringLiteral("Объем за прошлый месяц     | Vраб.+Vраб.авр. =400.5+2=402.50")) << database;
        EXPECT_EQ(month[3], QStringLiteral("Показания счетчика на начало месяца  - 20000.5(м.куб)")) << database;
        EXPECT_DOUBLE_EQ(St().MeterReadingSum, 20000.5) << database;
        // The next round begins with the day report again, which needs the 1st as its start.
        setBegin(QDate(2024, 3, 1));
    }
}

TEST_F(IntroTest, StartLinesByLanguageAndEdition)
{
    // Working volume 1, standard volume 2 and meter reading 300, the same for the three cases
    // below.
    storeDay(dayRow("14.03.2024", "1", "2", "300"));
    const struct {
        int language, edition;
        QStringList lines;
    } cases[] = {
        {1, 0,
         {"Об’єм за минулу добу       | Vраб.+Vраб.авр. =1+0.5=1.50",
          "(м.куб.)                   | Vст.у+Vст.у.авр.=2+0.25=2.25", "",
          "Покази лічильника на початок 15.03.2024 - 300(м.куб)"}},
        {3, 0,
         {"Volume for the previous day| Vwork+Vwork apr.=1+0.5=1.50",
          "(m.cub.)                   | Vstd+Vstd.alr.=2+0.25=2.25", "",
          "Counter readings at the beginning 15.03.2024 - 300(m.cub.)"}},
        {2, 3, {"Объем за прошлый день      | Vраб.+Vраб.авр. =1+0.5=1.50", "",
                "Показания счетчика на начало 15.03.2024 - 300(м.куб)"}},
    };
    for (const auto& c : cases) {
        St().RepLanguage = std::uint8_t(c.language);
        St().Edition = std::uint8_t(c.edition);
        // Without this choice the total standard volume isn't printed, so the expected lists end
        // with the meter reading.
        RepChoices().prVstd = false;
        EXPECT_EQ(startLines(false), c.lines) << c.language << ' ' << c.edition;
    }
}

TEST_F(IntroTest, NoRecordOfTheDayBeforeGivesZerosAndABadDateNoLines)
{
    RepChoices().prVstd = false;
    for (bool database : {false, true}) {
        // A missing record isn't an error: the lines appear with zeros, and the meter reading is
        // set to 0.
        EXPECT_EQ(startLines(database),
                  (QStringList{"Объем за прошлый день      | Vраб.+Vраб.авр. =0+0=0.00",
                               "(м.куб.)                   | Vст.у+Vст.у.авр.=0+0=0.00", "",
                               "Показания счетчика на начало 15.03.2024 - 0(м.куб)"}))
            << database;
        EXPECT_DOUBLE_EQ(St().MeterReadingSum, 0) << database;
    }
    // An invalid date is a different case: it stops the printing with a message, whose date part
    // is empty because there is none to show.
    RepChoices().begDate = QDate();
    EXPECT_TRUE(startLines(false).isEmpty());
    ASSERT_FALSE(msgs.boxes.empty());
    EXPECT_EQ(msgs.boxes.back().text, QStringLiteral("ОШИБКА ФОРМАТА ДАТЫ : "));
}

TEST_F(IntroTest, TheStartTotalIsSummedBackWhenTheCorrectorKeepsNone)
{
    // Current total 5000 less today's 10 + 0.5; days from the 15th on are taken back.
    storeDay(dayRow("14.03.2024", "1", "100", "1", QString(), "--"));
    storeDay(dayRow("15.03.2024", "1", "20", "1", QString(), "--"));
    storeDay(dayRow("16.03.2024", "1", "30", "1", QString(), "--"));
    // The row has no valid date and must be skipped. Its volumes of 1000 would be plain to see in
    // the total.
    gridRow(ArchiveKind::Daily, {"no date", "10:00", "1", "1000", "1", "1000"});
    for (bool database : {false, true}) {
        const QStringList lines = startLines(database);
        // 5000 - 10.5 = 4989.50, less 20 + 0.25 for the 15th and 30 + 0.25 for the 16th, gives
        // 4939.00. The 14th lies before the start and isn't taken back.
        EXPECT_EQ(lines.last(), QStringLiteral("Vстандартный ОБЩИЙ на начало - 4939.00(м.куб)")) << database;
        EXPECT_DOUBLE_EQ(RepTables().VstdBeg, 5000 - 10.5 - 20.25 - 30.25) << database;
    }
}

TEST_F(IntroTest, AnEmptyDailyArchiveLeavesTheCurrentTotalLessToday)
{
    // With no days to take back, the grid still prints a line: the current total less today's
    // 10.5.
    EXPECT_EQ(output(SumDailyVolumesFromGrid), QStringList{"Vстандартный ОБЩИЙ на начало - 4989.50(м.куб)"});
    EXPECT_DOUBLE_EQ(RepTables().VstdBeg, 4989.5);
    RepChoices().printBD = true;
    RepTables().VstdBeg = 0;
    EXPECT_EQ(output(SumDailyVolumesFromBD), QStringList()) << "no record, no line";
}

TEST_F(IntroTest, StandardVolumeLinesOnlyWhereTheyBelong)
{
    RepTables().VstdEnd = 98765432.125;
    // QDel sets the number of decimals in the total, here three, so 98765432.125 is printed
    // without rounding.
    St().QDel = 3;
    EXPECT_EQ(output(PrintVstdEndLine), QStringList{"Vстандартный ОБЩИЙ на конец - 98765432.125(м.куб)"});
    St().RepLanguage = 3;
    EXPECT_EQ(output(PrintVstdEndLine), QStringList{"Standard GENERAL end - 98765432.125(m.cube)"});

    const struct {
        int edition;
        bool newer, ticked, visible;
    } silent[] = {{3, false, true, true}, {5, true, true, true}, {0, false, false, true}, {0, false, true, false}};
    // The cases are an edition that shows no standard volume, a newer corrector, the choice not
    // ticked and the total's field hidden. One such reason is enough to keep the three routines
    // silent, and all four settings are written in each round so that nothing carries over.
    for (const auto& c : silent) {
        St().Edition = std::uint8_t(c.edition);
        St().IsNewCor = c.newer;
        RepChoices().prVstd = c.ticked;
        CorrWin().setVisible(QStringLiteral("LabeledEdit16"), c.visible);
        EXPECT_TRUE(output(PrintVstdEndLine).isEmpty()) << c.edition;
        EXPECT_TRUE(output(PrintVstdEndLineExt).isEmpty()) << c.edition;
        EXPECT_TRUE(output(PrintVstdStartLine).isEmpty()) << c.edition;
    }
}

TEST_F(IntroTest, NewerCorrectorLinesWithEnergyOutsideDayReports)
{
    // The newer correctors bring their own totals, held in separate fields of the report tables,
    // and have their own routines to print them.
    St().IsNewCor = true;
    St().RepLanguage = St().LanguageIndex = 3;
    St().Fw47bFeatures = true;
    RepChoices().energy = true;
    ReportTables& t = RepTables();
    // The start totals are texts and go into the line unchanged, so 1234.5 stays as it is. The end
    // totals are numbers and get fixed decimals: two for the volume and four for the energy.
    t.VstdTotalBeg = QStringLiteral("1234.5");
    t.EnergyTotalBeg = QStringLiteral("7.25");
    t.VstdTotalEndExt = 1300.25L;
    t.EnergyTotalEndExt = 8.5L;
    EXPECT_EQ(output(PrintVstdStartLineExt), QStringList{"Standard GENERAL to start -1234.5(m.cube)"})
        << "no energy line in a day report";
    // The period is the one thing changed between the two calls, so the second line depends on it
    // alone.
    RepChoices().period = RepPeriod::Month;
    EXPECT_EQ(output(PrintVstdStartLineExt),
              (QStringList{"Standard GENERAL to start -1234.5(m.cube)", "General volume energy to the beginning - 7.25(Gcal)"}));
    EXPECT_EQ(output(PrintVstdEndLineExt),
              (QStringList{"Standard GENERAL end - 1300.25(m.cube)", "General volume energy finally - 8.5000(Gcal)"}));
}

TEST_F(IntroTest, UnitsLineByLanguageAndUnits)
{
    const struct {
        int language;
        bool mpa, mass;
        const char* line;
    } cases[] = {
        {2, false, false, "размерность переменных: P(кгс/см2), T(град.С), Q(м.куб/час), V(м.куб)"},
        {1, true, false, "розмірність змінних: P(МПа), T(град.С), Q(м.куб/час), V(м.куб)"},
        {3, true, true, "(MPa), T(град.С), Q(м.куб/час), Vраб(м.куб), Vстд(кг)"},
    };
    St().Fw47aFeatures = true;
    for (const auto& c : cases) {
        // The language comes first, since Tx() below returns the unit names in the language then
        // in force.
        St().RepLanguage = St().LanguageIndex = std::uint8_t(c.language);
        // Entry 0 of the pressure units is the megapascal and entry 3 the kgf/cm2. The line takes
        // the unit text as it is stored.
        Cls().PressUnitText = Tx(PressUnitNames, c.mpa ? 0 : 3);
        St().QtyUnitName = Tx(c.mass ? MassUnitNames : VolUnitNames, 0);
        EXPECT_EQ(UnitsLine(), QString::fromUtf8(c.line)) << c.language;
    }
}

TEST_F(IntroTest, AMonthlyReportFromTheReportWindowOpensWithItsParametersAndStartVolumes)
{
    // The fixture starts with an empty runner. This one really executes the dialog, so the run
    // goes through the report window; the destructor's reset takes it out again.
    SetReportModalRunner([](QDialog& dlg) { return dlg.exec(); });
    St().ModelName = QStringLiteral("СОРН-1.00  ");
    corField("LabeledEdit29", QStringLiteral("Облгаз"));
    corField("StaticText1", QStringLiteral("4321"));
    corField("ComboBox2", QStringLiteral("G65"));
    corField("LabeledEdit25", QStringLiteral("20"));
    corField("LabeledEdit24", QStringLiteral("1.0332"));
    // The last daily record of February carries the parameters of March.
    gridRow(ArchiveKind::Daily, dayRow("29.02.2024", "12", "11", "20000.5", dayParams(0.6865f, 0.125f, 0.75f, 10, 1, 0)));
    // The daily rows continue one another: the meter goes from 20000.5 to 20010.5 and 20030.5, by
    // the working volumes 10 and 20.
    gridRow(ArchiveKind::Daily, dayRow("01.03.2024", "10", "9.5", "20010.5"));
    gridRow(ArchiveKind::Daily, dayRow("02.03.2024", "20", "19.5", "20030.5"));
    // February's record supplies the start of March: its volumes, the meter reading 20000.5 and,
    // in column 15, the standard total 4000.25.
    gridRow(ArchiveKind::Monthly, {"01.02.2024", "10:00", "400.5", "380", "2", "3", "1.050", "5.00", "0.99", "0.97",
                                   "20000.5", "....", QString(), QString(), "4000.25"});
    // Agrees with the two days above: 10 + 20 = 30, 9.5 + 19.5 = 29 and alarm volumes of 1 and
    // 0.5. A change to a daily row has to be carried over here.
    gridRow(ArchiveKind::Monthly, {"01.03.2024", "10:00", "30", "29", "1", "0.5", "1.050", "5.00", "0.99", "0.97",
                                   "20030.5"});
    // The constructor left the dates at 15.03.2024, so the month reported is March.
    RepChoices().period = RepPeriod::Month;
    RepChoices().content = RepContent::Data;
    // Marks the archives as read, which keeps the warnings about unread ones out of the head.
    St().ReadItemFlags.fill(1);

    StartReportPrint(1);
    // Checked before the golden file, so that a refused run shows its message texts and not just a
    // long difference in lines.
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ExpectGolden(QStringLiteral("month_ru_opening.txt"), Preview().lines());
}
