// The programmed-parameters printout ("Пр.пар").
#include "ReportSelectFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/NumConv.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportProgParams.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

// Gives the printout a complete set of window fields and parameter rows, so each test changes just
// the values it is about. The expected lines further down hold these texts: 1.5 from LabeledEdit26
// stands behind Pconst, 20 from LabeledEdit27 behind Tconst and 240 from LabeledEdit11 behind
// Vconst. Changing a value here means changing those lines and the golden file too.
class ProgParamsTest : public TableTest {
protected:
    // Runs after the TableTest constructor and so overrides it: LabeledEdit17 goes from "1" to
    // "01", while MaskEdit3 gets the same 10:00 again.
    ProgParamsTest()
    {
        RepChoices().period = RepPeriod::ProgParams;
        RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 15);
        St().ModelName = QStringLiteral("СОРН-1.00  ");
        Cls().PressUnitText = Tx(PressUnitNames, 3);
        const std::pair<const char*, const char*> fields[] = {
            {"LabeledEdit29", "Облгаз"}, {"LabeledEdit12", "50"}, {"ComboBox2", "G65"}, {"LabeledEdit10", "777"},
            {"StaticText1", "4321"}, {"LabeledEdit28", "ГРП-1"}, {"LabeledEdit17", "01"}, {"MaskEdit3", "10:00"},
            {"LabeledEdit9", "8"}, {"LabeledEdit8", "16"}, {"LabeledEdit27", "20"}, {"LabeledEdit26", "1.5"},
            {"LabeledEdit11", "240"}, {"LabeledEdit13", "30"}, {"ComboBox6", "9600"}, {"ComboBox4", "выключено"},
            {"ComboBox3", "ВКЛ."}, {"ComboBox8", "ВЫКЛ."}, {"LabeledEdit16", "5000"}, {"LabeledEdit7", "12345.6"},
        };
        for (const auto& [name, text] : fields)
            corField(name, QString::fromUtf8(text));
        Cls().ParRowTexts[62] = "3.5";
        Cls().ParRowTexts[66] = "0.5";
        Cls().ParRowTexts[67] = "1.03323";
    }
    // Goes through output(), which opens and closes the report file around the writer. Tests index
    // the lines from the top, so each call has to start with an empty file.
    QStringList passport() { return output(PrintParamPassport); }
    QStringList title() { return output(PrintPassportTitle); }
    // Matches from the first character, so leading blanks and table bars belong to the pattern.
    // Comparing the result with a one-element list therefore checks the text and also that no
    // second line begins the same way.
    static QStringList starting(const QStringList& lines, const char* start)
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QString::fromUtf8(start)))
                out << l;
        return out;
    }
};

} // namespace

TEST_F(ProgParamsTest, TheTwoHundredOneLinePrintsItsPressuresAndNoPconst)
{
    St().Model201 = true;
    // Index 0 gives the unit text МПа and 3 gives кгс/см2. The barometric pressure is the same in
    // both: 1.03323 kgf/cm2 times 0.0980665 is 0.10133 MPa.
    for (int unit : {0, 3}) {
        Cls().PressUnitText = Tx(PressUnitNames, unit);
        const QStringList lines = passport();
        // Stops the test before lines[1] and lines[2] are read from a list that is too short.
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[1].endsWith(unit == 0 ? QStringLiteral("| Pбар(МПа)     0.10133")
                                                : QStringLiteral("| Pбар(кгс/см2) 1.0332")))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains(QStringLiteral("| Pизб("))) << lines[2].toStdString();
        EXPECT_TRUE(starting(lines, "Pconst").isEmpty());
    }
    // The unit text is still the one from the last loop pass, index 3, which is why the Pconst
    // label is expected with кгс/см2.
    St().Model201 = false;
    EXPECT_EQ(starting(passport(), "Pconst"), QStringList{"Pconst (кгс/см2)             1.5"});
}

TEST_F(ProgParamsTest, EnglishLabelsAndTheUkrainianMeterCoefficientNames)
{
    St().RepLanguage = St().LanguageIndex = 3;
    // Fetched again after the language switch, because the constructor took this text while the
    // language was 2.
    Cls().PressUnitText = Tx(PressUnitNames, 3);
    St().Model102 = true;
    // The words are kept as the raw bytes of single-precision numbers. Word 1 is printed as d20,
    // word 13 as the first value of row 1 and word 40 as the second value of row 14. Words 13 to
    // 40 are 28 in number, two for each of the 14 numbered rows, so the test touches both ends of
    // the table.
    St().ParWords102[1] = SingleToBytes(0.0125f);
    St().ParWords102[13] = SingleToBytes(1234.5f);
    St().ParWords102[40] = SingleToBytes(0.99875f);
    const QStringList lines = passport();
    EXPECT_EQ(starting(lines, "Tconst"), QStringList{"Tconst (deg.С)               20"});
    EXPECT_EQ(starting(lines, "                           | Qtrs w.c.").size(), 1);
    EXPECT_TRUE(starting(lines, "                           | Qtrn").isEmpty()) << "the 1.02 line has no Qtrn";
    EXPECT_EQ(starting(lines, "|Розмір тіла обтікання - d20(м)"),
              QStringList{"|Розмір тіла обтікання - d20(м)" + QString(28, u' ') + "|0.0125      |"});
    EXPECT_EQ(starting(lines, "|1  |"), QStringList{"|1  |1234.5      |0           |   |8  |0           |0           |"});
    EXPECT_EQ(starting(lines, "|7  |"), QStringList{"|7  |0           |0           |   |14 |0           |0.99875     |"});
    EXPECT_TRUE(lines.contains(QStringLiteral("        Поправочні коефіцієнти, що враховують в\"язкість газу")));

    // With the model flag off and all else unchanged, the Qtrn line has to come back exactly once.
    St().Model102 = false;
    EXPECT_EQ(starting(passport(), "                           | Qtrn w.c.").size(), 1);
}

TEST_F(ProgParamsTest, TitleWithAndWithoutTheEnterprise)
{
    QStringList lines = title();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], QString(32, u' ') + QStringLiteral("Облгаз"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("           (название предприятия")));
    // No intervention has been stored in this test, so the date of the last correction is printed
    // as dashes.
    EXPECT_TRUE(lines.contains(QStringLiteral("Дата последней  коррекции    ------- / ----")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Дата печати                  15.03.2024 / 10:20")));

    // An empty name adds a ruled blank for handwriting: the caption moves from lines[2] to
    // lines[3], and the rule takes its old place.
    corField("LabeledEdit29", QString());
    lines = title();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("           ________________________________________________________"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("           (название предприятия")));

    St().RepLanguage = St().LanguageIndex = 3;
    lines = title();
    EXPECT_TRUE(lines.contains(QStringLiteral("           (the name of the company where the corrector is located)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Contractual obligations Qst.с (m.cube/hour) 50")));
}

// The grid part moves the pointer PageIndex12[4] step by step: 1 still gives dashes although row 1
// exists, 2 gives the second row and 3 the third.
TEST_F(ProgParamsTest, LastCorrectionFromTheGridOrTheDatabase)
{
    EXPECT_EQ(LastCorrectionText(), QStringLiteral("------- / ----")) << "nothing read";

    gridRow(ArchiveKind::Interventions, {"01.03.2024", "09:15", "оператор", "Плотность", "0.68", "0.69"});
    gridRow(ArchiveKind::Interventions, {"02.03.2024", "11:45", "оператор", "Плотность", "0.69", "0.70"});
    St().PageIndex12[4] = 1;
    EXPECT_EQ(LastCorrectionText(), QStringLiteral("------- / ----")) << "the first record is not below the pointer";
    // The row of the interventions pointer, counted from the first record number.
    St().PageIndex12[4] = 2;
    EXPECT_EQ(LastCorrectionText(), QStringLiteral("02.03.2024 / 11:45"));
    gridRow(ArchiveKind::Interventions, {"03.03.2024", "12:00", "ПК", "Дата", "-", "-"});
    St().PageIndex12[4] = 3;
    EXPECT_EQ(LastCorrectionText(), QStringLiteral("03.03.2024 / 12:00"));

    // From the database: the corrector's last intervention.
    storeChange({"05.03.2024", "08:30", "оператор", "Плотность", "0.69", "0.70"});
    // storeChange also appended its row to the grid, as the fourth, but the pointer still stands
    // at 3. The grid would answer 03.03.2024, so 05.03.2024 can come only from the table.
    St().PrintWinOpen = true;
    RepChoices().printBD = true;
    EXPECT_EQ(LastCorrectionText(), QStringLiteral("05.03.2024 / 08:30"));
}

TEST_F(ProgParamsTest, ABadBeginDateStopsThePassportAfterVconstAndTheReportStillFinishes)
{
    // A default QDate is invalid. The end date stays valid, so the begin date alone causes the
    // message.
    RepChoices().begDate = QDate();
    ASSERT_TRUE(OpenReportFile());
    RunSeam(QStringLiteral("PrintProgParams"));
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("ОШИБКА ФОРМАТА ДАТЫ : "));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    const QStringList shown = Preview().lines();
    // indexOf compares whole lines and gives -1 when there is none, hence the check before the
    // index is used.
    const int vconst = int(shown.indexOf(QStringLiteral("Vconst р.у.(м.куб/сут)       240")));
    ASSERT_GE(vconst, 0) << "finished into the preview";
    EXPECT_TRUE(shown.filter(QStringLiteral("Время индикации")).isEmpty());
    // One line separates Vconst from the footer. value() yields an empty string past the end, so a
    // printout that is too short fails here without an out-of-range access.
    EXPECT_EQ(shown.value(vconst + 2), QStringLiteral("Представитель поставщика  ______________________________"))
        << "the footer follows";
}

TEST_F(ProgParamsTest, TheWholePrintoutOfAClassicCorrector)
{
    // The file has to be open before the seam runs. The seam finishes the report itself, which is
    // why the result is read from the preview and nothing is closed here.
    ASSERT_TRUE(OpenReportFile());
    RunSeam(QStringLiteral("PrintProgParams"));
    EXPECT_TRUE(msgs.boxes.empty());
    ExpectGolden(QStringLiteral("progparams_ru_classic.txt"), Preview().lines());
}

TEST_F(ProgParamsTest, NewerEditionsPrintTheirHeaderOrPassportAndFinish)
{
    St().IsNewCor = true;
    const struct {
        int edition;
        const char* second;   // the line after the rule
    } cases[] = {{3, "Дата последней  коррекции.------- / ----"}, {5, "Дата печати...............15.03.2024 / 10:20"},
                 {6, "Дата печати...............15.03.2024 / 10:20"}};
    for (const auto& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        // The loop shares one fixture, so the preview is emptied to make sure that shown[0] and
        // shown[1] belong to the edition being tested.
        Preview().clear();
        ASSERT_TRUE(OpenReportFile());
        RunSeam(QStringLiteral("PrintProgParams"));
        const QStringList shown = Preview().lines();
        ASSERT_GE(shown.size(), 2) << c.edition;
        EXPECT_EQ(shown[0], QString(40, u'-')) << c.edition;
        EXPECT_EQ(shown[1], QString::fromUtf8(c.second)) << c.edition;
        // The heading of the classic printout must not appear for these editions.
        EXPECT_TRUE(shown.filter(QStringLiteral("ПРОГРАММИРУЕМЫЕ")).isEmpty()) << c.edition;
    }
}
