/*
 * Checks how the corrector's parameter memory becomes texts. Each ParamImage is filled by word
 * number, or by word and byte, and decode() turns it into the rows and words kept in the shared
 * St() and Cls() state. FillCorrectorParams() then formats those rows into the window fields that
 * CorrWin() holds. Model flags steer both steps, so a test sets them before the step that reads
 * them. Fields and rows keep their old text when a step has nothing to write.
 */
#include "classic/ModelLayout.h"
#include "classic/ParamMemory.h"
#include "shell/ModelFlags.h"
#include "ClassicFixture.h"

namespace {

// row() reads the decoded table and text() the window field, so a failure can be placed in the
// decode or in the fill.
class ParamMemoryTest : public ClassicTest {
protected:
    QString text(const char* field) const { return CorrWin().text(QString::fromLatin1(field)); }
    QString row(int k) const { return ParRowText(k); }
};

TEST_F(ParamMemoryTest, TransferUnitBlocksAskForNothing)
{
    ParamImage img;
    img.u32(99, 12);
    img.decode();
    EXPECT_TRUE(ParamsAreRead());
    // This is the length with no model line flag set; the 1.02 line reads on to 185.
    EXPECT_EQ(St().ParBlockLen, 144);
}

TEST_F(ParamMemoryTest, CoefficientWordsOfTheThreeLines)
{
    ParamImage img;
    // Both lists end at word 184 but start at different words: on the 1.02 line entry 1 is word
    // 145 and entry 40 is 145 + 39 = 184, on the 2.01 line entry 1 is word 157 and entry 28 is 157
    // + 27 = 184. Bytes are kept in device order, low byte first, so 0x01020304 becomes 04 03 02
    // 01.
    img.u32(145, 0x01020304).u32(157, 0x0A0B0C0D).u32(184, 0xAABBCCDD);
    St().Model102 = true;
    img.decode();
    EXPECT_EQ(St().ParWords102[1], QByteArray::fromHex("04030201"));
    EXPECT_EQ(St().ParWords102[40], QByteArray::fromHex("DDCCBBAA"));
    EXPECT_TRUE(St().ParWords[1].isEmpty());
    EXPECT_EQ(St().ParBlockLen, 185);

    // The same image is decoded again, so only the flags decide which list is filled.
    St().Model102 = false;
    St().Model201 = true;
    img.decode();
    EXPECT_EQ(St().ParWords[1], QByteArray::fromHex("0D0C0B0A"));
    EXPECT_EQ(St().ParWords[28], QByteArray::fromHex("DDCCBBAA"));
}

TEST_F(ParamMemoryTest, WordsIntoParameterTexts)
{
    ParamImage img;
    // With MPa chosen, words 45 and 55 are divided by 10.19716: 10.19716 gives 1.0000 and 1.01325
    // gives 0.099366.
    img.real(33, 1234.5f).real(45, 10.19716f).real(51, 0.68f).real(55, 1.01325f).real(66, 0.5f);
    // Word 70 counts minutes from 01.01.2000 00:00, so 1440 + 61 is one day, one hour and one
    // minute later. Word 97 exceeds the signed 32-bit range and must be read as unsigned. The text
    // at word 105 ends at its control character.
    img.u32(70, 1440 + 61).u32(97, 4000000000u).text(105, "TN-D\x01-80");
    img.byte(2, 0, 0x02);   // MPa
    img.decode();
    EXPECT_EQ(row(33), QStringLiteral("1.234500E+03"));
    EXPECT_EQ(row(45), QStringLiteral("1.0000"));
    EXPECT_EQ(row(51), QStringLiteral("0.68"));
    EXPECT_EQ(row(55), QStringLiteral("0.099366"));
    EXPECT_EQ(row(66), QStringLiteral("0.50000"));   // five decimals, not divided
    EXPECT_EQ(row(70), QStringLiteral("02.01.2000 01:01"));
    EXPECT_EQ(row(97), QStringLiteral("4000000000"));
    EXPECT_EQ(Cls().ParRowTexts[105], QByteArray("TN-D"));
    EXPECT_EQ(Cls().ParRowTexts[2], QByteArray::fromHex("02000000"));

    // The bytes are word 70 as stored: 1440 + 61 = 1501 = 0x05DD, low byte first. The check is
    // taken from these bytes, not from the date text.
    const std::uint16_t check = InitDateCheckOf(QByteArray::fromHex("DD050000"));
    EXPECT_EQ(Cls().InitDateCheck, check);
}

TEST_F(ParamMemoryTest, InvalidInitialisationDateKeepsTheRow)
{
    // The image sets no word 70, and the decode then leaves the row alone. A text in this row is
    // therefore no proof that the last decode wrote it.
    Cls().ParRowTexts[70] = "earlier";
    ParamImage img;
    img.decode();
    EXPECT_EQ(row(70), QStringLiteral("earlier"));
}

TEST_F(ParamMemoryTest, ContractDayBatteryAndAlarmMask)
{
    struct Case {
        std::uint8_t day;
        const char* shown;
    };
    // The day is a signed byte shown with at least two digits: 0xFF is -1, 0xF5 is 245 - 256 =
    // -11, and 5 becomes "05".
    for (const Case& c : {Case{0xFF, "-1"}, Case{5, "05"}, Case{0, "00"}, Case{0xF5, "-11"}, Case{28, "28"}}) {
        ParamImage img;
        img.byte(1, 3, c.day).byte(1, 2, 7).byte(26, 0, 0x34).byte(26, 1, 0x12).u32(101, 28800000);
        img.decode();
        FillCorrectorParams();
        EXPECT_EQ(text("LabeledEdit17"), QString::fromLatin1(c.shown)) << int(c.day);
    }
    // These fields come from the last round of the loop. The alarm mask is shown in hexadecimal
    // with the high byte first, so 0x34 and 0x12 read "1234".
    EXPECT_EQ(text("MaskEdit3"), QStringLiteral("07:00"));
    EXPECT_EQ(text("Edit_IzmAlarm"), QStringLiteral("1234"));
    EXPECT_EQ(text("StaticText10"), QStringLiteral("1.0"));

    ParamImage img;
    // The same word 101 now shows eight times as much, because byte 2 of word 6 is 2.
    img.byte(6, 2, 2).u32(101, 28800000);
    img.decode();
    FillCorrectorParams();
    EXPECT_EQ(text("StaticText10"), QStringLiteral("8.0"));
}

TEST_F(ParamMemoryTest, BlankBatteryRowLeavesTheField)
{
    CorrWin().setText(QStringLiteral("StaticText10"), QStringLiteral("old"));
    // Nothing was decoded, so row 101 is blank and the fill must skip the field rather than show a
    // zero.
    FillCorrectorParams();
    EXPECT_EQ(text("StaticText10"), QStringLiteral("old"));
}

TEST_F(ParamMemoryTest, CurrentVolumesIncludeTheRunningHour)
{
    ParamImage img;
    // The values are chosen so that each sum names its parts: 22 is word 82 plus word 74, 11 is 81
    // plus 73, and 202 is 90 plus 74. StaticText4 shows word 74 alone.
    img.u32(99, 55).real(73, 1).real(74, 2).real(75, 3).real(76, 4);
    img.real(81, 10).real(82, 20).real(83, 30).real(84, 40).real(90, 200);
    img.decode();
    FillCorrectorParams();
    EXPECT_EQ(text("StaticText4"), QStringLiteral("2.00"));
    EXPECT_EQ(text("StaticText18"), QStringLiteral("22.00"));
    EXPECT_EQ(text("StaticText19"), QStringLiteral("11.00"));
    EXPECT_EQ(text("StaticText20"), QStringLiteral("33.00"));
    EXPECT_EQ(text("StaticText8"), QStringLiteral("44.00"));
    EXPECT_EQ(text("StaticText21"), QStringLiteral("202.00"));
    EXPECT_EQ(text("StaticText1"), QStringLiteral("000055"));
}

TEST_F(ParamMemoryTest, MassModeWithArgonShowsKilograms)
{
    folder.write(QStringLiteral("Work/Qdel.000"), "3\r\n");
    St().QDel = 3;
    St().Fw47aFeatures = true;
    ParamImage img;
    img.byte(6, 1, 0x02).byte(7, 3, 1).real(74, 10);
    img.decode();
    FillCorrectorParams();
    EXPECT_EQ(Cls().GasTypeIndex, 1);
    // 10 cubic metres of argon times 1.6618 kg per cubic metre gives 16.618.
    EXPECT_EQ(text("StaticText4"), QStringLiteral("16.618"));
    EXPECT_EQ(text("StaticText5"), QStringLiteral("0.000"));   // working volumes stay volumes
    EXPECT_EQ(text("Label21"), QStringLiteral("Vстд. за тек. час(кг)"));
}

TEST_F(ParamMemoryTest, MeterReadingAndTotalVolumeByThePulseFactor)
{
    ParamImage img;
    img.byte(2, 1, 1).u32(97, 12345).u32(102, 1000).u32(99, 1);   // factor "10"
    img.decode();
    St().ModelT = true;
    FillCorrectorParams();
    EXPECT_EQ(text("ComboBox9"), QStringLiteral("10"));
    // Both counters are pulses divided by the factor: 12345 / 10 = 1234.50 and 1000 / 10 = 100.00.
    EXPECT_EQ(text("LabeledEdit7"), QStringLiteral("1234.50"));
    EXPECT_EQ(text("LabeledEdit16"), QStringLiteral("100.00"));
}

TEST_F(ParamMemoryTest, FlowScaleFromQmax)
{
    ParamImage img;
    img.real(58, 1024);
    img.decode();
    FillCorrectorParams();
    EXPECT_FLOAT_EQ(Cls().FlowScale, 32.0f);
}

TEST_F(ParamMemoryTest, ModelNameByTheCorrectorNumber)
{
    struct Case {
        std::uint32_t serial;
        const char* name;
    };
    // 4000 and 4001 lie on either side of the limit where the name changes. The trailing spaces
    // belong to the names, which are both eleven characters long.
    for (const Case& c : {Case{4000, "ЗЕПТ-2.01Р "}, Case{4001, "СОРН-2.01  "}}) {
        ParamImage img;
        img.u32(99, c.serial);
        img.decode();
        St().ModelT = true;
        FillCorrectorParams();
        EXPECT_EQ(St().ModelName, QString::fromUtf8(c.name)) << c.serial;
        EXPECT_EQ(SerialAtLeast4001(), c.serial >= 4001);
    }
}

TEST_F(ParamMemoryTest, ComplexNumberOnThe101Line)
{
    ParamImage img;
    img.u32(99, 321).u32(100, 98765).byte(7, 2, 2).real(57, 1000.126f).byte(4, 1, 0x02);
    img.decode();
    St().Model101 = true;
    St().Edition = 1;
    FillCorrectorParams();
    // Word 100 padded to seven digits, then word 99 padded to six. This field replaces
    // StaticText1, which is hidden.
    EXPECT_EQ(text("StaticText_FZL"), QStringLiteral("0098765/000321"));
    EXPECT_FALSE(CorrWin().isVisible(QStringLiteral("StaticText1")));
    EXPECT_EQ(text("Label1"), QStringLiteral("Номер комплексу"));
    EXPECT_EQ(text("LabeledEdit_OutMeter"), QStringLiteral("10імп/м.куб.роб"));
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("Edit_ImpRot")));
    EXPECT_EQ(text("Edit_ImpRot"), QStringLiteral("1000.13"));
    EXPECT_TRUE(St().ParViewDone);
    EXPECT_TRUE(Cls().FzlAllowed);
}

TEST_F(ParamMemoryTest, TextsDropControlCharacters)
{
    ParamImage img;
    // The last three bytes are Windows-1251 for "Рем". Unlike word 105, control characters here
    // are dropped and the text after them stays. Words 113 to 120 give this text 32 bytes before
    // the next one starts.
    img.text(113, QByteArray("\x01Gas\x14 ") + QByteArray("\xD0\xE5\xEC")).text(121, "Branch");
    img.decode();
    FillCorrectorParams();
    EXPECT_EQ(text("LabeledEdit29"), QString::fromUtf8("Gas Рем"));
    EXPECT_EQ(text("LabeledEdit28"), QStringLiteral("Branch"));
}

TEST_F(ParamMemoryTest, EnergyTotalInTheChosenHeatUnit)
{
    ParamImage img;
    img.byte(6, 1, 0x10).u32(104, 1000000).real(42, 0.0385f);
    img.decode();
    St().Fw47bFeatures = true;
    FillCorrectorParams();
    EXPECT_TRUE(St().EnergyFromFile);
    EXPECT_EQ(text("LabeledEdit_HvGc"), QStringLiteral("38.5000"));
    // 1000000 / 1000 * 4.1868 = 4186.8, where 4.1868 is the number of GJ in a Gcal. The field
    // caption and the archive column header must name the same unit as the number.
    EXPECT_EQ(text("LabeledEdit_EsAl"), QStringLiteral("4186.8000"));
    EXPECT_EQ(CorrWin().caption(QStringLiteral("LabeledEdit_EsAl")), QStringLiteral("Загальний обсяг енергії(ГДж)"));
    EXPECT_EQ(header(ArchiveKind::Daily, 14), QStringLiteral("E (ГДж)"));
    EXPECT_EQ(width(ArchiveKind::Daily, 14), 100);
}

TEST_F(ParamMemoryTest, SwitchFlagsAndPressureUnit)
{
    setLanguage(3);
    ParamImage img;
    // 0x0B sets bits 0, 1 and 3 and leaves bit 2 clear, which fits two switches ON, one OFF, and
    // MPa from bit 1.
    img.byte(2, 0, 0x0B);
    img.decode();
    FillCorrectorParams();
    EXPECT_EQ(text("ComboBox3"), QStringLiteral("ON"));
    EXPECT_EQ(text("ComboBox7"), QStringLiteral("OFF"));
    EXPECT_EQ(text("ComboBox8"), QStringLiteral("ON"));
    EXPECT_EQ(text("ComboBox5"), QStringLiteral("MPa"));
    EXPECT_EQ(Cls().PressUnitText, QStringLiteral("MPa"));
    EXPECT_EQ(header(ArchiveKind::Hourly, 7), QStringLiteral("P(MPa)"));
    EXPECT_EQ(width(ArchiveKind::Monthly, 14), 1);
    // An empty optional shows that the fill did not touch this field at all, which is different
    // from writing an empty text.
    EXPECT_FALSE(CorrWin().field(QStringLiteral("ComboBox_Term2")).text.has_value());
}

} // namespace
