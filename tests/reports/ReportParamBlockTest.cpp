// The parameter block of a corrector report, the telemetry header and the
// newer correctors' passport.
#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "reports/ReportChoices.h"
#include "reports/ReportParamBlock.h"
#include "reports/ReportSelect.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

// Fills the form fields and state that the parameter blocks read with one complete set of values.
// A test then changes only what it is about and compares the captured lines.
class ParamBlockTest : public TableTest {
protected:
    ParamBlockTest()
    {
        RepChoices().period = RepPeriod::Day;
        RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 15);
        St().RepBegDate = St().RepEndDate = QStringLiteral("15.03.2024");
        RepChoices().prVstd = false;
        // Row 3 of the unit names is кгс/см2, the unit seen in the labels of the classic block.
        Cls().PressUnitText = Tx(PressUnitNames, 3);
        const std::pair<const char*, const char*> fields[] = {
            {"LabeledEdit17", "01"}, {"MaskEdit3", "10:00"}, {"LabeledEdit25", "20"}, {"LabeledEdit24", "1.0332"},
            {"LabeledEdit20", "0.5"}, {"LabeledEdit21", "6.5"}, {"LabeledEdit1", "0.6865"}, {"LabeledEdit4", "0.9975"},
            {"LabeledEdit3", "0.75"}, {"LabeledEdit2", "0.125"}, {"LabeledEdit5", "1.6"}, {"LabeledEdit6", "100"},
            {"LabeledEdit9", "8"}, {"LabeledEdit8", "16"}, {"LabeledEdit22", "-20"}, {"LabeledEdit23", "60"},
            {"ComboBox9", "100"}, {"ComboBox10", "Все_Вкл."}, {"LabeledEdit27", "20"}, {"LabeledEdit26", "1.5"},
            {"LabeledEdit11", "240"}, {"ComboBox8", "ВКЛ."},
        };
        // The texts are converted from UTF-8 because some of them, such as the switch positions,
        // are Cyrillic.
        for (const auto& [name, text] : fields)
            corField(name, QString::fromUtf8(text));
        // Row 62 is printed as the error percentage below Qtrn. Rows 66 and 67 hold the excess and
        // barometric pressures in кгс/см2, which the T and 201 models print in place of Pmin and
        // Pmax.
        Cls().ParRowTexts[62] = "3.5";
        Cls().ParRowTexts[66] = "0.5";
        Cls().ParRowTexts[67] = "1.03323";
    }
    QStringList block() { return output(PrintParamBlock); }
};

} // namespace

TEST_F(ParamBlockTest, ClassicBlockInThreeColumns)
{
    const QStringList lines = block();
    // The size is asserted first because the rows are then compared by position.
    ASSERT_GE(lines.size(), 7);
    // Left column 27 wide, middle 32, right as it is.
    EXPECT_EQ(lines.mid(0, 7),
              (QStringList{"Контрактные сутки  01      | Tст.у.(град.С)       20       | Метод       РД50-213",
                           "Контрактное время  10:00   | Рст.у.(кгс/см2)      1.0332   | Pmin(кгс/см2) 0.5",
                           "Плотность(кг/м.куб)0.6865  | Qmin р.у.(м.куб/час) 1.6      | Pmax(кгс/см2) 6.5",
                           "Содерж. N2 (%)     0.75    | Qmax р.у.(м.куб/час) 100      | Tmin (град.С) -20",
                           "Содерж. CO2 (%)    0.125   | К-во имп/м.куб       100      | Tmax (град.С) 60",
                           "                           | Qtrs р.у.(м.куб/час) 8        |",
                           "                           | Qtrn р.у.(м.куб/час) 16       |"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Pconst (кгс/см2)             1.5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Vconst р.у.(м.куб/сут)       240")));
    // The form holds the short "ВКЛ.", while the report prints the full word.
    EXPECT_TRUE(lines.contains(QStringLiteral("Qmin, при Q<Qmin ?           ВКЛЮЧЕНО")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Учет Qmin<Q<Qtrn % погрешности  3.5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Показания счетчика на начало 15.03.2024 - 0(м.куб)")));
    EXPECT_EQ(lines.last(), QString());
}

// With a fixed compression factor, its value 0.9975 replaces the density in the third row. The two
// gas share rows keep their place with an empty left column, so the middle and right columns don't
// move up.
TEST_F(ParamBlockTest, FixedFactorTakesTheDensityRowAndBlanksTheShares)
{
    Cls().FixedKsg = true;
    const QStringList lines = block();
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Ксжим.             0.9975  |"))) << lines[2].toStdString();
    // The blank part must be exactly the 27 characters of the left column, followed by the bar.
    for (int r : {3, 4})
        EXPECT_TRUE(lines[r].startsWith(QString(27, u' ') + u'|')) << r;
}

TEST_F(ParamBlockTest, BarometricAndExcessPressureOfTheTAnd201Lines)
{
    const struct {
        bool modelT;
        int unit;   // PressUnitNames row
        const char *baro, *excess;
    } cases[] = {
        {true, 0, "| Pбар(МПа)     0.10133", "| Pизб(МПа)     0.04903"},
        {false, 3, "| Pбар(кгс/см2) 1.0332", "| Pизб(кгс/см2) 0.5000"},
    };
    for (const auto& c : cases) {
        // Both model flags are written in every pass, so the T flag of the first case can't remain
        // set during the 201 case.
        St().ModelT = c.modelT;
        St().Model201 = !c.modelT;
        Cls().PressUnitText = Tx(PressUnitNames, c.unit);
        const QStringList lines = block();
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8(c.baro))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8(c.excess))) << lines[2].toStdString();
        // These models print measured pressures, so the line of the constant pressure must be
        // absent.
        EXPECT_TRUE(lines.filter(QStringLiteral("Pconst")).isEmpty());
    }
}

// Switching the parameters off drops the columns and settings but not the start volumes, which
// begin with the previous day's volume. The block still ends with an empty line.
TEST_F(ParamBlockTest, WithoutParametersOnlyTheStartVolumes)
{
    RepChoices().parameters = false;
    const QStringList lines = block();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Объем за прошлый день")));
    EXPECT_EQ(lines[4], QString());
}

TEST_F(ParamBlockTest, TelemetryHeaderLabelsByLanguageAndDashesForEmptyValues)
{
    St().Edition = 5;
    corField("lNameCorrTM", QStringLiteral("123"));
    corField("lOrg_TM", QStringLiteral("Газ  Сервис"));
    // A field of spaces alone counts as empty and gives 32 dashes, as do the fields that are not
    // set at all. The double space inside the organisation name, in contrast, is kept.
    corField("lAdr_TM", QStringLiteral("   "));
    corField("lNameMet", QStringLiteral("G4"));
    const QString dashes(32, u'-');
    const QStringList ru = output(PrintHeaderLines);
    EXPECT_EQ(ru, (QStringList{QString(40, u'-'), "Дата печати...............15.03.2024 / 10:20",
                               "Зав.номер прибора.........000123", "Организация...............Газ  Сервис",
                               "Адрес....................." + dashes, "Лицевой счет.............." + dashes,
                               "Код ввода................." + dashes, "Название счетчика.........G4",
                               "           зав.ном........" + dashes, ""}));
    // In language 3 these lines hold the value alone with no label in front. The number and order
    // of lines stay the same, which lets both lists be compared by index.
    St().RepLanguage = 3;
    const QStringList en = output(PrintHeaderLines);
    ASSERT_EQ(en.size(), ru.size());
    EXPECT_EQ(en[1], QStringLiteral("15.03.2024 / 10:20"));
    EXPECT_EQ(en[2], QStringLiteral("000123"));
    EXPECT_EQ(en[4], dashes);
}

// Rows are checked by index because passport and contract block are captured as one list: the
// passport comes first and the contract rows start at index 11.
TEST_F(ParamBlockTest, NewerPassportAndContractBlock)
{
    St().IsNewCor = true;
    St().Edition = 3;
    corField("LabeledEdit29", QStringLiteral("Облгаз"));
    corField("StaticText1", QStringLiteral("42"));
    corField("LabeledEdit7", QStringLiteral("12345.6"));
    const QStringList lines = output([] { PrintPassportAndParams(false); });
    ASSERT_GE(lines.size(), 14);
    // No correction date is set in this test, so dashes stand in for both date and time.
    EXPECT_EQ(lines[1], QStringLiteral("Дата последней  коррекции.------- / ----"));
    EXPECT_EQ(lines[3], QStringLiteral("Bладелец..................Облгаз"));
    EXPECT_EQ(lines[5], QStringLiteral("Лицевой счет..............") + QString(32, u'-'));
    EXPECT_EQ(lines[7], QStringLiteral("ДГФ зав.ном...............000042"));
    EXPECT_EQ(lines[11], QStringLiteral("Контрактное время    10:00| К-во имп/м.куб         100"));
    EXPECT_EQ(lines[12], QStringLiteral("Qmax р.у.(м.куб/час) 100   | Qmin р.у. (м.куб/час) 1.6"));
    EXPECT_EQ(lines[13], QStringLiteral("Qtrs р.у.(м.куб/час) 8     | Qtrn р.у. (м.куб/час) 16"));
    // Called with false, the block ends in the start volumes, and the reading line must appear
    // exactly once.
    EXPECT_TRUE(lines.filter(QStringLiteral("Показания счетчика на начало")).size() == 1) << "the start volumes";

    // Called with true, the same three contract rows are followed by the meter reading from the
    // form instead of the start volumes. Reusing the earlier lines as the expected text proves
    // that the argument doesn't change the rows above.
    const QStringList meter = output([] { PrintParamBlockNew(true); });
    EXPECT_EQ(meter, (QStringList{lines[11], lines[12], lines[13], "Показания счетчика           12345.6 (м.куб)", ""}));
}

TEST_F(ParamBlockTest, ContractBlocksOfEditionsFiveAndSix)
{
    St().IsNewCor = true;
    // Edition 5 takes its contract values from this separate set of fields. They differ from the
    // constructor's values, for example 10 pulses against 100, so a read from the wrong field
    // would show.
    corField("cbWinterSum_TM", QStringLiteral("ВКЛ."));
    corField("leKimpW", QStringLiteral("10"));
    corField("leQmaxW", QStringLiteral("6"));
    corField("leQminW", QStringLiteral("0.04"));
    corField("leQtrsW", QStringLiteral("0.6"));
    corField("leQtrnW", QStringLiteral("1"));
    corField("leMeterW", QStringLiteral("321.5"));
    St().Edition = 5;
    QStringList lines = output([] { PrintContractParams(true); });
    EXPECT_EQ(lines, (QStringList{"Автоперевод ЗИМА/ЛЕТО  ВКЛ.  | К-во имп/м.куб        10",
                                  "Qmax р.у.(м.куб/час) 6     | Qmin р.у. (м.куб/час) 0.04",
                                  "Qtrs р.у.(м.куб/час) 0.6   | Qtrn р.у. (м.куб/час) 1",
                                  "Показания счетчика           321.5 (м.куб)", ""}));
    // Inside a corrector report the start volumes stand in place of the meter reading.
    lines = output([] { PrintContractParams(false); });
    EXPECT_TRUE(lines.filter(QStringLiteral("Показания счетчика на начало")).size() == 1);
    // The form's reading 321.5 must not appear next to the start volumes, or the report would show
    // two meter values.
    EXPECT_TRUE(lines.filter(QStringLiteral("321.5")).isEmpty());

    St().Edition = 6;
    St().RepLanguage = 3;
    lines = output([] { PrintDeviceHeader(false); });
    // Only the last two lines are compared, since the header above them isn't the subject here.
    // The label is in English but the value is printed as the form holds it, filled with spaces to
    // six characters.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Automatic transfer R/L....ВКЛ.  ", ""}));
}
