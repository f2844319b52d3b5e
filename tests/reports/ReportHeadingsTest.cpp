/*
 * Checks the column headings of the report tables for the classic correctors and for the newer
 * devices. A test sets language, units and edition in the global state, written() then runs one
 * heading writer into a new report file, and the lines are compared with golden files or picked
 * out by index. Those indexes rely on the file starting empty at each call. No period is chosen,
 * because these headings don't depend on dates.
 */
#include "ReportFixture.h"

#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHeadings.h"
#include "classic/ClassicState.h"
#include "shell/ProgramState.h"

#include <functional>

namespace {

class HeadingsTest : public ReportTest {
protected:
    void language(int lang)
    {
        St().RepLanguage = static_cast<std::uint8_t>(lang);
        St().LanguageIndex = static_cast<std::uint8_t>(lang);
    }
    QStringList written(const std::function<void()>& writer)
    {
        // Opens the file directly, without the date checks of StartReportFile, so the tests
        // needn't set a period.
        EXPECT_TRUE(OpenReportFile());
        writer();
        CloseReportFile();
        return fileLines("RepDay");
    }
};

} // namespace

TEST_F(HeadingsTest, ClassicHeadingsInRussian)
{
    language(2);
    ExpectGolden(QStringLiteral("heading_ru_hourly.txt"), written(PrintHourlyHead));
    ExpectGolden(QStringLiteral("heading_ru_daily.txt"), written(PrintDailyHead));
    ExpectGolden(QStringLiteral("heading_ru_changes.txt"), written(PrintChangesHead));
}

TEST_F(HeadingsTest, ClassicHeadingsInUkrainianAndEnglish)
{
    for (int lang : {1, 3}) {
        language(lang);
        const QString suffix = lang == 1 ? QStringLiteral("ua") : QStringLiteral("en");
        ExpectGolden(QStringLiteral("heading_%1_hourly.txt").arg(suffix), written(PrintHourlyHead));
        ExpectGolden(QStringLiteral("heading_%1_daily.txt").arg(suffix), written(PrintDailyHead));
        ExpectGolden(QStringLiteral("heading_%1_changes.txt").arg(suffix), written(PrintChangesHead));
    }
}

TEST_F(HeadingsTest, MassUnitGoesIntoTheStandardVolumeColumnsOnly)
{
    language(2);
    massUnit();
    EXPECT_EQ(written(PrintHourlyHead).at(7),
              QStringLiteral("|          |      |м.куб     |кг        |м.куб     |кг        |кгс/см2   |          |          | | |"));
    EXPECT_EQ(written(PrintDailyHead).at(6),
              QStringLiteral("|          |м.куб     |кг        | м.куб    |кг        |           |итогом     |кгс/см2  |град.С | | |"));
}

TEST_F(HeadingsTest, PressureUnitFollowsTheCorrectorsUnit)
{
    struct Case { int lang; const char* unit; const char* shown; };
    // The unit is recognised by its wording in the current language: Cyrillic "МПа" under English
    // doesn't match and falls back to kgf/cm2, as an empty unit does under Ukrainian. The blanks
    // fill the cell to its 10 characters, so they belong to the check.
    const Case cases[] = {{2, "МПа", "МПа       "}, {3, "MPa", "MPa       "}, {3, "МПа", "kgf/cm2   "}, {1, "", "кгс/см2   "}};
    for (const Case& c : cases) {
        language(c.lang);
        Cls().PressUnitText = QString::fromUtf8(c.unit);
        EXPECT_TRUE(written(PrintHourlyHead).at(7).contains(QString::fromUtf8(c.shown))) << c.lang << c.unit;
    }
}

TEST_F(HeadingsTest, EnergyModeShowsTheEnergyUnitInTheSecondWordColumn)
{
    language(3);
    St().Fw47bFeatures = true;
    St().EnergyUnit = 2;
    RepChoices().energy = true;
    const QStringList lines = written(PrintDailyHead);
    EXPECT_EQ(lines.at(3),
              QStringLiteral("| Date     |Gas volume work      |Gas volume alarm     |Vst.c+     |Volume     |Average value    |И|В|"));
    // Two cells of 12 characters with their bars, starting at column 55: date 11, then two volume
    // groups of 22 each.
    EXPECT_EQ(lines.at(4).mid(55, 24), QStringLiteral("|Vst.c.alr. |energy     "));
    EXPECT_EQ(lines.at(6).mid(55, 24), QStringLiteral("|           |kwh        "));

    // Energy stays chosen from here on. Totals taken from the hourly archive, or a device without
    // Fw47bFeatures, are each enough to bring the running total back into this column.
    St().TotalsFromHourly = true;
    EXPECT_EQ(written(PrintDailyHead).at(6).mid(55, 24), QStringLiteral("|           |total      "));
    St().TotalsFromHourly = false;
    St().Fw47bFeatures = false;
    EXPECT_EQ(written(PrintDailyHead).at(6).mid(55, 24), QStringLiteral("|           |total      "));
}

TEST_F(HeadingsTest, NewerDevicesHeadingsAreRuledToTheirOwnWidth)
{
    language(2);
    struct Case { int edition; std::function<void()> writer; const char* line; };
    // The edition decides whether the two flag columns close the table. The hourly heading is 52
    // characters wide for edition 5 and 56 for edition 3, which adds "И|В|".
    const Case cases[] = {
        {5, PrintHourlyHeadNew, "| Дата     |Время |Vраб.     |Vавр.     |Vраб.+Vавр|"},
        {3, PrintHourlyHeadNew, "| Дата     |Время |Vраб.     |Vавр.     |Vраб.+Vавр|И|В|"},
        {5, PrintDailyVolumeHeadNew, "| Дата     |Vраб.     |Vвнш.     |Vраб.+Vавр|Vнараст.   |"},
        {6, PrintDailyVolumeHeadNew, "| Дата     |Vраб.     |Vавр.     |Vраб.+Vавр|Vнараст.   |И|В|"},
        {6, PrintDailyMeanHead, "| Дата     |P cреднее значение|"},
        {6, PrintDailyMeanHeadTimed, "| Дата     |Время |P cреднее значение|"},
    };
    for (const Case& c : cases) {
        St().Edition = static_cast<std::uint8_t>(c.edition);
        const QString heading = QString::fromUtf8(c.line);
        const QStringList lines = written(c.writer);
        // Must be an ASSERT, since the at() calls below need the five lines to exist.
        ASSERT_EQ(lines.size(), 5) << c.line;
        EXPECT_EQ(lines.at(1), QString());
        // The rule is as long as the heading, so a column added to one has to widen the other.
        EXPECT_EQ(lines.at(2), QString(heading.size(), u'-'));
        EXPECT_EQ(lines.at(3), heading);
        EXPECT_EQ(lines.at(4), lines.at(2));
    }
}

TEST_F(HeadingsTest, AlarmVolumeColumnByEdition)
{
    // Edition 5 has its alarm volume one column further left, so code reading the archive should
    // ask this function and not use a fixed column.
    St().Edition = 5;
    EXPECT_EQ(AlarmVolumeColumn(), 4);
    St().Edition = 0;
    EXPECT_EQ(AlarmVolumeColumn(), 5);
}
