/*
 * Checks the block of totals that closes a report: an empty line, the meter reading at the end,
 * and the sums of working and standard volume, with an energy line in some month reports.
 * PrintVolumeTotals takes its sums from RepTables() and its form from St() and RepChoices(), then
 * leaves the end values there for later use. The tests therefore compare both the printed lines
 * and the state afterwards.
 */
#include "ReportSelectFixture.h"

#include "reports/ReportChoices.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTotals.h"
#include "shell/ProgramState.h"

namespace {

// Gives each test the same sums, 10.5 + 0 working and 2 + 0.25 = 2.25 standard volume, so the
// figures in the expected lines can be traced back to here.
class TotalsTest : public TableTest {
protected:
    TotalsTest()
    {
        RepChoices().period = RepPeriod::Day;
        // Both end-line printers are replaced by recorders that write nothing, so the block holds
        // its own lines only and endLines tells which printer was called. `name` is captured by
        // value because the loop variable is gone when the seam runs.
        for (const char* name : {"PrintVstdEndLine", "PrintVstdEndLineExt"})
            SetReportSeam(QString::fromLatin1(name), [this, name] {
                endLines << QString::fromLatin1(name);
                return true;
            });
        ReportTables& t = RepTables();
        t.SumVWork = 10.5;
        t.SumVWorkAlarm = 0;
        t.SumVStd = 2;
        t.SumVStdAlarm = 0.25;
    }
    // Not a pure query: printing can add the working volume to St().MeterReadingSum, so a second
    // call may show a higher reading.
    QStringList block() { return output(PrintVolumeTotals); }
    QStringList endLines;
};

} // namespace

TEST_F(TotalsTest, RussianDayReport)
{
    EXPECT_EQ(block(), (QStringList{"", "Показания счетчика на конец - 10.50(м.куб.)",
                                    "Итого за день    - Vсум.раб. (м.куб.) = Vраб.+Vраб.авр.  =10.50+0.00=10.50",
                                    "Итого за день    - Vсум.ст.у.(м.куб ) = Vст.у+Vст.у.авр. =2.00+0.25=2.25"}));
    EXPECT_EQ(endLines, QStringList{"PrintVstdEndLine"});
    EXPECT_DOUBLE_EQ(RepTables().VstdEnd, 2.25);
    EXPECT_DOUBLE_EQ(St().MeterReadingSum, 10.5);
}

TEST_F(TotalsTest, LabelsByLanguageAndPeriod)
{
    // The last text is null where the label of the meter line is not checked again.
    const std::tuple<int, RepPeriod, const char*, const char*> cases[] = {
        {1, RepPeriod::Month, "Того за місяць   - Vсум.роб. (м.куб.) = Vроб.+Vроб.авр.  =",
         "Покази лiчильника на кiнец - "},
        {1, RepPeriod::Period, "Того за період  - Vсум.роб. (м.куб.) = Vроб.+Vроб.авр.  =", nullptr},
        {2, RepPeriod::Period, "Итого за период  - Vсум.раб. (м.куб.) = Vраб.+Vраб.авр.  =", nullptr},
        {3, RepPeriod::Day, "Total for day    - Vsum.wrk. (m.cub.) = Vwrk.+Vwrk.alr.  =", "Counter readings at the end - "},
        {3, RepPeriod::Month, "Total for month   - Vsum.wrk. (m.cub.) = Vwrk.+Vwrk.alr.  =", nullptr},
    };
    for (const auto& [language, period, work, meter] : cases) {
        St().RepLanguage = St().LanguageIndex = std::uint8_t(language);
        RepChoices().period = period;
        const QStringList lines = block();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2], QString::fromUtf8(work) + QStringLiteral("10.50+0.00=10.50"));
        if (meter) {
            // Only the label is compared, since the reading behind it grows with each block
            // printed in this loop.
            EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(meter)));
        }
    }
    EXPECT_EQ(block()[3], QStringLiteral("Total for month   - Vsum.st.c.(m.cube) = Vst.c+Vst.c.alr. =2.00+0.25=2.25"));
}

// Model101 changes the decimals of the sums but not of the meter reading, which keeps two.
TEST_F(TotalsTest, TheComplexLinesSumWithThreeDecimals)
{
    St().Model101 = true;
    const QStringList lines = block();
    EXPECT_EQ(lines[1], QStringLiteral("Показания счетчика на конец - 10.50(м.куб.)"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("=10.500+0.000=10.500")));
}

TEST_F(TotalsTest, TheLastListedDayGivesTheEndValuesUnlessTheyAreComputed)
{
    St().RepMeterBeg = QStringLiteral("1234.5");
    St().MeterReadingSum = 1000;
    RepTables().RepMeterEnd = QStringLiteral("5000.25");
    RepTables().VstdBeg = 100;
    // The recorded reading is printed as the text it is, 1234.5, without padding to two decimals,
    // and the sum of 1000 is left alone.
    EXPECT_EQ(block()[1], QStringLiteral("Показания счетчика на конец - 1234.5(м.куб.)"));
    EXPECT_DOUBLE_EQ(RepTables().VstdEnd, 5000.25);

    // Now the end values are computed: 1000 + 10.5 for the meter and 100 + 2.25 for the standard
    // volume. The recorded texts are still set but no longer used.
    RepChoices().itogVmVstd = true;
    EXPECT_EQ(block()[1], QStringLiteral("Показания счетчика на конец - 1010.50(м.куб.)"));
    EXPECT_DOUBLE_EQ(RepTables().VstdEnd, 102.25);

    RepChoices().itogVmVstd = false;
    St().TotalsFromHourly = true;
    // Set back because the block before raised it to 1010.5; otherwise this one would print
    // 1021.00.
    St().MeterReadingSum = 1000;
    EXPECT_EQ(block()[1], QStringLiteral("Показания счетчика на конец - 1010.50(м.куб.)"));
}

TEST_F(TotalsTest, EditionsThreeAndFivePrintNoStandardVolumeLine)
{
    for (int edition : {3, 5}) {
        St().Edition = std::uint8_t(edition);
        EXPECT_EQ(block().size(), 3) << edition;
    }
}

TEST_F(TotalsTest, EnergyLineOfAMonthWithTheEnergyFirmware)
{
    RepTables().SumEnergy = 2.5;
    RepChoices().period = RepPeriod::Month;
    EXPECT_EQ(block().size(), 4);   // no energy without the firmware fields
    // The energy line needs the firmware fields and the energy choice together, in a month report
    // whose totals do not come from the hourly archive.
    St().Fw47bFeatures = true;
    RepChoices().energy = true;
    QStringList lines = block();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], QStringLiteral("Итого объем тепловой энергии E (Гкал) =2.5000"));
    // The unit changes the label and the decimals, four for Гкал and two here; the value 2.5
    // itself is not converted.
    St().EnergyUnit = 2;
    EXPECT_EQ(block()[4], QStringLiteral("Итого объем тепловой энергии E (кВт*час) =2.50"));

    // Ukrainian: the short labels of an energy report.
    St().RepLanguage = St().LanguageIndex = 1;
    lines = block();
    EXPECT_EQ(lines[2], QStringLiteral("Того за місяць   - Vсум.роб. (м.куб.) = 10.50+0.00=10.50"));
    EXPECT_EQ(lines[3], QStringLiteral("Того за місяць   - Vсум.ст.у.(м.куб ) = 2.00+0.25=2.25"));

    St().TotalsFromHourly = true;
    EXPECT_EQ(block().size(), 4);
    // Switched back so that the day period alone accounts for the missing energy line in the last
    // check.
    St().TotalsFromHourly = false;
    RepChoices().period = RepPeriod::Day;
    EXPECT_EQ(block().size(), 4);
}

TEST_F(TotalsTest, MassUnitInTheStandardVolumeLabel)
{
    // The unit is padded to the six characters of "м.куб ", which keeps the line's width, and the
    // figures stay the same.
    massUnit();
    EXPECT_EQ(block()[3], QStringLiteral("Итого за день    - Vсум.ст.у.(кг    ) = Vст.у+Vст.у.авр. =2.00+0.25=2.25"));
}

TEST_F(TotalsTest, NewerCorrectorsAddToTheirStartTotals)
{
    St().IsNewCor = true;
    ReportTables& t = RepTables();
    t.VstdTotalBeg = QStringLiteral("1000.5");
    // An empty start total counts as zero: the energy ends at 0 + 3 without an error box, while
    // the standard volume ends at 1000.5 + 2.25 = 1002.75.
    t.EnergyTotalBeg = QString();
    t.SumEnergy = 3;
    block();
    EXPECT_EQ(endLines, QStringList{"PrintVstdEndLineExt"});
    EXPECT_DOUBLE_EQ(double(t.VstdTotalEndExt), 1002.75);
    EXPECT_DOUBLE_EQ(double(t.EnergyTotalEndExt), 3);
    EXPECT_TRUE(msgs.boxes.empty());
}
