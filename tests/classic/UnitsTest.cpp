/*
 * Feeds small parameter images to the decoder and checks which units, captions and conversion
 * factors the corrector window and the archive grids then show. Each image is built byte by byte,
 * with a word and a byte position, and reaches the program's shared state through decode(). Only
 * then do the caption and unit setters turn the decoded flags into texts, so language and firmware
 * features are set before the decode and the setters run after it. The last test uses no corrector
 * at all and walks the text tables.
 */
#include "classic/CorrTexts.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "ClassicFixture.h"

namespace {

using UnitsTest = ClassicTest;
constexpr ArchiveKind Hourly = ArchiveKind::Hourly, Daily = ArchiveKind::Daily;
constexpr ArchiveKind Monthly = ArchiveKind::Monthly, Alarm = ArchiveKind::Alarm;

// Fw47aFeatures is not switched on here, so the mass flag and the gas code must both be ignored.
// The next test turns it on and gets kilograms from the same two bytes.
TEST_F(UnitsTest, WithoutGasTypeFeaturesVolumesStayVolumes)
{
    ParamImage img;
    img.byte(6, 1, 0x02).byte(7, 3, 1);   // the flags say mass of argon
    img.decode();
    SetQuantityUnitCaptions();
    EXPECT_EQ(Cls().GasTypeIndex, 0);
    EXPECT_FLOAT_EQ(ApplyMassFactor(10), 10.0f);
    EXPECT_EQ(header(Hourly, 4), QStringLiteral("Vстд(м.куб)"));
    EXPECT_EQ(CorrWin().caption(QStringLiteral("LabeledEdit16")), QStringLiteral("Vстд. ОБЩИЙ  (м.куб)  "));
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("LabeledEdit2"), false));
}

TEST_F(UnitsTest, TechnicalGasInVolumeOrMass)
{
    setLanguage(3);
    St().Fw47aFeatures = true;
    ParamImage img;
    img.byte(7, 3, 1);
    img.decode();
    SetQuantityUnitCaptions();
    // A gas code alone selects technical gas but not mass: the factor stays 1, so 10 remains 10.
    EXPECT_TRUE(IsTechGasMode());
    EXPECT_FALSE(IsMassUnitMode());
    EXPECT_FLOAT_EQ(ApplyMassFactor(10), 10.0f);
    EXPECT_EQ(CorrWin().text(QStringLiteral("ComboBox_TypeGas")), QStringLiteral("argon"));
    EXPECT_FALSE(CorrWin().isVisible(QStringLiteral("ComboBox1")));   // no method for a technical gas

    // The image is reused, so gas code 1 from the first half still stands and only the mass bit is
    // added. Ten cubic metres now become 10 * 1.6618 = 16.618 kg.
    img.byte(6, 1, 0x02);
    img.decode();
    SetQuantityUnitCaptions();
    EXPECT_TRUE(IsMassUnitMode());
    EXPECT_FLOAT_EQ(ApplyMassFactor(10), 10 * 1.6618f);
    EXPECT_EQ(header(Daily, 4), QStringLiteral("Vстд(kg)"));
    EXPECT_EQ(header(Alarm, 6), QStringLiteral("Vст.авр(kg)"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("ComboBox_KgV")), QStringLiteral("by_mass(kg)"));
}

// Code 200 falls back to index 0 instead of indexing past the table. Natural gas has no mass mode
// here, so 3 stays 3 although the mass bit is set.
TEST_F(UnitsTest, GasCodeBeyondTheTableCountsAsNaturalGas)
{
    St().Fw47aFeatures = true;
    ParamImage img;
    img.byte(6, 1, 0x02).byte(7, 3, 200);
    img.decode();
    SetQuantityUnitCaptions();
    EXPECT_EQ(Cls().GasTypeIndex, 0);
    EXPECT_FLOAT_EQ(ApplyMassFactor(3), 3.0f);
    EXPECT_EQ(CorrWin().text(QStringLiteral("ComboBox_TypeGas")), QStringLiteral("природний"));
}

TEST_F(UnitsTest, PressureUnitGoesIntoTheHeaders)
{
    SetPressureUnit(QStringLiteral("кгс/см2"));
    EXPECT_EQ(Cls().PressUnitText, QStringLiteral("кгс/см2"));
    EXPECT_EQ(header(Monthly, 7), QStringLiteral("P(кгс/см2)"));
    EXPECT_EQ(header(ArchiveKind::Operative, 3), QStringLiteral("P(кгс/см2)"));
    SetPressureUnit(QStringLiteral("МПа"));
    EXPECT_TRUE(PressureInMPa());
    // The stored unit text is limited to 20 characters; the 30 given here are cut, not refused.
    SetPressureUnit(QString(30, u'x'));
    EXPECT_EQ(Cls().PressUnitText.size(), 20);
}

TEST_F(UnitsTest, EnergyUnitFromTheFlagsByte)
{
    setLanguage(3);
    ParamImage img;
    // Bit 0x10 of this byte selects GJ. It shares the byte with the mass bit 0x02 used above, so
    // the two are decoded independently.
    img.byte(6, 1, 0x10);
    img.decode();
    SetEnergyUnit();
    EXPECT_TRUE(St().EnergyFromFile);
    EXPECT_EQ(Cls().HeatUnitText20, QStringLiteral("GJ"));
    EXPECT_EQ(CorrectGrids().grid(Monthly).colCount(), 16);
    EXPECT_EQ(width(Monthly, 14), 100);
    EXPECT_EQ(header(Monthly, 14), QStringLiteral("E (GJ)"));
    EXPECT_EQ(HeatUnitCaption(), QStringLiteral("(GJ)"));

    // The next corrector in Gcal does not inherit the GJ conversion.
    img.byte(6, 1, 0x00);
    img.decode();
    SetEnergyUnit();
    EXPECT_FALSE(St().EnergyFromFile);
    EXPECT_EQ(HeatUnitCaption(), QStringLiteral("(Gcal)"));
}

TEST_F(UnitsTest, CaptionsInTheInterfaceLanguage)
{
    setLanguage(3);
    St().Edition = 1;
    SetCorrectCaptions();
    const CorrView& v = CorrWin();
    EXPECT_EQ(header(Hourly, 2), QStringLiteral("TIME"));
    EXPECT_EQ(header(Hourly, 11), QStringLiteral("HELP"));
    EXPECT_EQ(header(Daily, 15), QStringLiteral("Vstd.general(m.cube)"));
    EXPECT_EQ(header(ArchiveKind::Interventions, 4), QStringLiteral("CHANGEABLE PARAMETER"));
    // This cell and the ToolButton9 hint below are expected in Cyrillic although language 3 gives
    // English elsewhere.
    EXPECT_EQ(CorrectGrids().statusList().cell(0, 0), QStringLiteral("код(Hex)"));
    EXPECT_EQ(v.text(QStringLiteral("N5")), QStringLiteral("EXIT"));
    EXPECT_EQ(v.text(QStringLiteral("Label1")), QStringLiteral("Device number"));
    EXPECT_EQ(v.field(QStringLiteral("ToolButton9")).hint, QStringLiteral("Последняя текущая запись\r\n(кл. F3)"));
    EXPECT_EQ(v.field(QStringLiteral("TabbedNotebook2")).items->size(), 7);
    EXPECT_EQ(v.field(QStringLiteral("ComboBox3")).items, (QStringList{"ON", "OFF"}));

    setLanguage(1);
    // CorrText takes the language at the time of the call; SetCorrectCaptions is not run again
    // after the switch.
    EXPECT_EQ(CorrText(CorrWindowRow::MsgWriteQuestion), QStringLiteral("Записати?"));
    EXPECT_EQ(CorrText(CorrErrorRow::ErrLptExchange), QStringLiteral("Помилка обміну LPT"));
}

TEST(CorrTextTables, EveryRowHasThreeTexts)
{
    // A generic lambda, so that one check serves tables of different lengths.
    auto check = [](auto table) {
        for (const char* t : table)
            EXPECT_NE(t, nullptr);
    };
    check(CorrWindowTexts);
    check(CorrCaptionTexts);
    check(CorrFieldTexts);
    check(CorrHintTexts);
    check(CorrErrorTexts);
    check(CorrRangeTexts);
    // Texts lie in groups of three, one per language. A missing entry would shift the texts of the
    // rows after it.
    EXPECT_EQ(CorrWindowTexts.size() % 3, 0u);
}

} // namespace
