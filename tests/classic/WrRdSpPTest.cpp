// One-parameter writes and reads of a classic corrector without a line: the
// value each kind builds (or the message that stops it), the corrector-number
// field, and the decoding of replies into the window and the parameter texts.
#include "ParamEditFixture.h"

#include "classic/ClassicState.h"
#include "common/NumConv.h"
#include "shell/ModelFlags.h"

#include <functional>

namespace {

using WrRdSpPTest = ParamEditTest;

// 4321 is 0x10E1 and goes out low byte first as e1 10. An empty field counts as number 0 instead
// of being refused, and the leading blank of " 070000" is not taken for a seventh digit.
TEST_F(WrRdSpPTest, CorrectorNumberIsItsLow16BitsAndSevenDigitsAreRefused)
{
    EXPECT_EQ(CorrNumberBytes("004321"), QByteArray::fromHex("e110"));
    EXPECT_EQ(CorrNumberBytes(" 070000"), QByteArray::fromHex("7011"));   // 70000 & 0xFFFF
    EXPECT_EQ(CorrNumberBytes(""), QByteArray::fromHex("0000"));
    EXPECT_FALSE(CorrNumberBytes("1000000"));

    readParams();
    SetParamEditability(1);
    // WriteOneParam takes the corrector number from this field, so a number that does not fit must
    // stop the write before a frame goes out. The value 12 would pass for parameter 19, whose
    // range is 5..99, so the message can only come from the number.
    CorrWin().setText("StaticText1", "1000000");
    WriteOneParam("12", 19, "Время индикации");
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка номера корректра !!!"});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(WrRdSpPTest, TextWriteIsNumberMarkerAndThirtyTwoCharacters)
{
    const QByteArray data = TextWriteData(number4321(), "ABC");
    // Two number bytes, a four-byte marker 00 00 00 80 and 32 characters make 38. Short text is
    // filled with spaces, 29 of them after ABC, so the length does not depend on the text.
    ASSERT_EQ(data.size(), 38);
    EXPECT_EQ(data.left(6), QByteArray::fromHex("e11000000080"));
    EXPECT_EQ(data.mid(6), QByteArray("ABC") + QByteArray(29, ' '));
    EXPECT_EQ(TextWriteData(number4321(), "Газ").mid(6, 3), QByteArray::fromHex("c3e0e7")) << "Windows-1251";
}

// One row of the value table. With both hex and message null the value is refused silently, and
// the caller has to report it. The setup is a function because St() and CorrWin() may be touched
// only once the fixture of the running test is in place, not while the table is built.
struct ValueCase {
    const char* name;
    int n;
    std::function<void()> setup;
    const char* text;
    const char* hex;       // the four value bytes; nullptr: refused
    const char* message;   // the refusal's message; nullptr: none of its own
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay beside ValueCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ParamValues : public WrRdSpPTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ParamValues, BuildOrRefuse)
{
    const ValueCase& c = GetParam();
    // The parameters are read first and the setup runs after, so that model flags, unit buttons
    // and field texts set by a case stand on top of the read state.
    readParams();
    if (c.setup)
        c.setup();
    // Tells the caller whether BuildParamValue has already shown its own message. It stays false
    // for an unknown list entry such as the method "GERG", and WriteOneParam then names the field
    // itself.
    bool shown = false;
    const std::optional<QByteArray> v = BuildParamValue(c.n, QString::fromUtf8(c.text), &shown);
    if (c.hex) {
        ASSERT_TRUE(v) << msgs.texts().join('|').toStdString();
        EXPECT_EQ(v->toHex(), QByteArray(c.hex));
        EXPECT_TRUE(msgs.boxes.empty());
    } else {
        EXPECT_FALSE(v);
        EXPECT_EQ(shown, c.message != nullptr);
        EXPECT_EQ(msgs.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

// Fills a window field for the kinds that take their value from the window and not from the text
// argument, such as the date, the contract hour, the signal mask and parameter 45.
void set(const char* field, const char* text) { CorrWin().setText(field, QString::fromUtf8(text)); }

// Values are low byte first. 123 with a factor of 10 is 1230 = 0x04CE, and 429496729.5 gives
// 4294967295, the last count that fits, while one tenth more is refused. Energy goes in
// thousandths: 4186.8 GJ / 4.1868 is 1000 Gcal, so 1000000 = 0x0F4240. 01:05 on 01.01.2000 is
// minute 65 = 0x41. The correction -3 fills one byte as fd and is not sign-extended over the other
// three. The real 1.5 is 0x3FC00000.
const ValueCase kValues[] = {
    {"MeterReadingTimesPulseFactor", 11, nullptr, "123", "ce040000", nullptr},
    {"StdVolumeTimesPulseFactor", 62, nullptr, "0.55", "05000000", nullptr},
    {"EnergyInThousandths", 69, nullptr, "1.5", "dc050000", nullptr},
    {"MeterReadingThatIsNoNumber", 11, nullptr, "12a", nullptr, "Ошибка набора переменной !!!"},
    {"LargestMeterReading", 11, nullptr, "429496729.5", "ffffffff", nullptr},
    {"MeterReadingPastThirtyTwoBits", 11, nullptr, "429496729.6", nullptr,
     "Переменная  больше допуска!!! 0..4294967295"},
    {"NegativeStdVolume", 62, nullptr, "-0.01", nullptr, "Переменная  меньше допуска!!! 0..4294967295"},
    {"EnergyInGJBackToThousandthsOfAGcal", 69, [] { St().EnergyFromFile = 1; }, "4186.8", "40420f00", nullptr},
    {"EnergyInGJToTheNearestCount", 69, [] { St().EnergyFromFile = 1; }, "5168.8851", "87d61200", nullptr},
    {"ContractHour", 20, [] { set("MaskEdit3", "07:00"); }, "", "07000000", nullptr},
    {"ContractHourOfFourCharacters", 20, [] { set("MaskEdit3", "7:00"); }, "", nullptr,
     "Ошибка набора времени !!! 7:00"},
    {"DateAndTime", 16, [] { set("MaskEdit1", "01.01.2000"); set("MaskEdit2", "01:05"); }, "", "41000000",
     nullptr},
    {"BadTime", 16, [] { set("MaskEdit1", "01.01.2000"); set("MaskEdit2", "1:05"); }, "", nullptr,
     "Ошибка набора времени !!! 1:05"},
    {"BadDate", 16, [] { set("MaskEdit1", "1.1.2000"); set("MaskEdit2", "01:05"); }, "", nullptr,
     "Ошибка нобора даты !!! 1.1.2000"},
    {"DateOutsideTheDeviceRange", 16, [] { set("MaskEdit1", "01.01.2040"); set("MaskEdit2", "00:00"); }, "",
     nullptr, "ОШИБКА ФОРМАТА ДАТЫ : "},
    {"SignalMask", 37, [] { set("Edit_IzmAlarm", "01A5"); }, "", "a5010000", nullptr},
    {"SignalMaskNotHex", 37, [] { set("Edit_IzmAlarm", "XYZ"); }, "", nullptr, "Ошибка набора переменной !!!"},
    {"PasswordOfFourDigits", 48, nullptr, "0123", "7b000000", nullptr},
    {"PasswordOfTwoDigits", 49, nullptr, "12", nullptr, "Пароль неверен !!!"},
    {"NewPasswordOfTwoDigits", 56, nullptr, "12", "0c000000", nullptr},
    {"NewPasswordTooBig", 56, nullptr, "10000", nullptr, "Переменная  больше допуска!!! 0..9999"},
    {"IntegerAboveRange", 19, nullptr, "100", nullptr, "Переменная  больше допуска!!! 5..99"},
    {"NegativeClockCorrection", 18, nullptr, "-3", "fd000000", nullptr},
    {"RealBelowRange", 1, nullptr, "0.1", nullptr, "Переменная  меньше допуска!!! 0.54..1.051"},
    {"Real", 2, nullptr, "1.5", "0000c03f", nullptr},
    {"Method", 5, nullptr, "GERG-91мод.", "02000000", nullptr},
    {"UnknownMethod", 5, nullptr, "GERG", nullptr, nullptr},
    {"SwitchOn", 22, nullptr, "ВКЛ.", "01000000", nullptr},
    {"PressureUnit", 38, nullptr, "МПа", "01000000", nullptr},
    {"MeterSizeOnALineWithout", 65, nullptr, "G16-40", nullptr, nullptr},
    {"MeterSizeOn101", 65, [] { St().Model101 = true; }, "G25-40", "01000000", nullptr},
    {"BarometricInMmOfMercury", 43,
     [] {
         // Both the model flag and the button are needed for mmHg: 750 mmHg is about 1.0196
         // kgf/cm2, the real 0x3F828312.
         St().ModelT = true;
         CorrWin().setChecked("RadioButton5", true);
     },
     "750", "1283823f", nullptr},
    {"GaugeInCmOfWater", 6,
     [] {
         // On this model the button means centimetres of water, so 500 becomes 0.5 kgf/cm2. The
         // next row checks the same button without the model flag, where 0.5 is taken as it
         // stands.
         St().Model201 = true;
         CorrWin().setChecked("RadioButton2", true);
     },
     "500", "0000003f", nullptr},
    {"GaugePressureInKgfOnAPlainLine", 6, [] { CorrWin().setChecked("RadioButton2", true); }, "0.5", "0000003f",
     nullptr},
    {"TextFromItsField", 45, [] { set("LabeledEdit29", "ABC"); }, "ignored",
     "4142432020202020202020202020202020202020202020202020202020202020", nullptr},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ParamValues, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WrRdSpPTest, AValueThatBuildsNothingNamesTheField)
{
    readParams();
    SetParamEditability(4);
    // BuildParamValue refuses "GERG" without a message, so WriteOneParam reports the failure with
    // the title passed as its third argument, and neither a dialog nor a frame follows.
    WriteOneParam("GERG", 5, "Метод расчета");
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка значения переменной : Метод расчета"});
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(dialogs, 0);
}

TEST_F(WrRdSpPTest, PressureLimitsOfAnMPaCorrectorAreNotReadOneByOne)
{
    // Bit 0x02 of parameter byte (2, 0) is what PressureInMPa looks at. The assertion after it
    // makes sure that the refusals below come from the unit.
    readParams([](ParamImage& i) { i.byte(2, 0, 0x02); });
    ASSERT_TRUE(PressureInMPa());
    for (int n : {24, 30, 31, 34, 39}) {
        ReadOneParam(n, "x");
        EXPECT_TRUE(sent().isEmpty()) << n;
    }
    // The counter-check: with the same unit parameter 32 still sends its read frame, so the block
    // applies to the listed limits and not to reading as a whole.
    ReadOneParam(32, "x");
    EXPECT_EQ(sent(), readFrame(0xAC));
}

// --- replies -----------------------------------------------------------------

class ParamReply : public WrRdSpPTest {
protected:
    // The reply of corrector 4321 to a read of parameter n.
    void reply(int n, const QByteArray& value, std::uint16_t number = 4321)
    {
        // A reply does not say which parameter it carries, so HandleParamReply goes by ParIndex.
        // Both flags set is the state of a plain read; the read-back after a write has
        // ParTableClose false.
        St().ParIndex = n;
        St().ParTableRead = true;
        St().ParTableClose = true;
        // The received data starts with the corrector's two number bytes, and the value follows
        // them.
        St().RxData = Int16ToBytes(number) + value;
        HandleParamReply();
    }
    // Puts the 32 characters after 28 zero bytes, so behind the number that reply() adds they
    // begin at offset 30. Longer text is not cut and would shift the two closing bytes.
    static QByteArray textReply(const QByteArray& chars)
    {
        return QByteArray(28, '\0') + chars.leftJustified(32, ' ') + QByteArray(2, '\0');
    }
};

TEST_F(ParamReply, ValuesGoIntoTheirFieldsAndRows)
{
    readParams();
    // The way back of the write case: the field shows 1230 counts divided by 10, while the
    // parameter row keeps the raw count.
    reply(11, UInt32ToBytes(1230));
    EXPECT_EQ(CorrWin().text("LabeledEdit7"), "123.00");
    EXPECT_EQ(ParRowText(97), "1230");

    reply(20, QByteArray::fromHex("07000000"));
    EXPECT_EQ(CorrWin().text("MaskEdit3"), "07:00");
    EXPECT_EQ(ParByte(1, 2), 7);

    // A received 0 is shown as 1, so the field's number is one above the stored value here.
    reply(27, QByteArray::fromHex("00000000"));
    EXPECT_EQ(CorrWin().text("SpinEdit2"), "1");

    reply(39, SingleToBytes(1.01325f));
    EXPECT_EQ(CorrWin().text("LabeledEdit24"), "1.01325");

    reply(37, QByteArray::fromHex("a5010000"));
    EXPECT_EQ(CorrWin().text("Edit_IzmAlarm"), "01A5");

    // The device value is shown in thousandths: 0.0385 becomes 38.5000.
    reply(68, SingleToBytes(0.0385f));
    EXPECT_EQ(CorrWin().text("LabeledEdit_HvGc"), "38.5000");

    reply(16, QByteArray::fromHex("41000000"));
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.01.2000");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "01:05");

    reply(45, textReply("ABC"));
    EXPECT_EQ(CorrWin().text("LabeledEdit29"), "ABC");
    // The 32 characters are kept in rows of four, 113 to 120, so ABC and one space fill the first
    // row and padding fills the last.
    EXPECT_EQ(Cls().ParRowTexts[113], "ABC ");
    EXPECT_EQ(Cls().ParRowTexts[120], "    ");
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ParamReply, SwitchesSetTheirFlagBit)
{
    readParams();
    reply(22, QByteArray::fromHex("01000000"));
    EXPECT_EQ(ParByte(2, 0) & 0x01, 0x01);
    EXPECT_EQ(CorrWin().text("ComboBox3"), "ВКЛ.");
    reply(22, QByteArray::fromHex("02000000"));   // only 1 means on
    EXPECT_EQ(ParByte(2, 0) & 0x01, 0);
    EXPECT_EQ(CorrWin().text("ComboBox3"), "ВЫКЛ.");
    // Each switch has its own place in the parameter bytes: parameter 22 is bit 0x01 of byte (2,
    // 0), parameter 8 is bit 0x02 of byte (6, 1).
    reply(8, QByteArray::fromHex("01000000"));
    EXPECT_EQ(ParByte(6, 1) & 0x02, 0x02);
}

TEST_F(ParamReply, ChangedPressureUnitConvertsTheKeptPressures)
{
    readParams([](ParamImage& i) { i.real(45, 1.0f).real(55, 1.0332f); });
    ASSERT_EQ(ParRowText(45), "1.000");
    reply(38, QByteArray::fromHex("01000000"));
    EXPECT_TRUE(PressureInMPa());
    EXPECT_EQ(CorrWin().text("ComboBox5"), "МПа");
    // One kgf/cm2 is 0.0980665 MPa, so 1.0 becomes 0.0981 and 1.0332 becomes 0.101322. Row 55
    // keeps more decimals than row 45.
    EXPECT_EQ(ParRowText(45), "0.0981");
    EXPECT_EQ(ParRowText(55), "0.101322");
    // Converting again would scale the kept value a second time, to about 0.0096.
    reply(38, QByteArray::fromHex("01000000"));   // no change, no conversion
    EXPECT_EQ(ParRowText(45), "0.0981");
}

TEST_F(ParamReply, AnotherCorrectorResetsTheWindow)
{
    readParams();
    SetParamEditability(3);
    // The window holds corrector 4321 and the reply comes from 5555. The value is dropped, and the
    // read parameters and the access level go with it, because they belong to the other device.
    reply(9, SingleToBytes(5.0f), 5555);
    EXPECT_EQ(msgs.texts(), QStringList{"Не совпал номер корректора!!!"});
    EXPECT_FALSE(ParamsAreRead());
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_EQ(CorrWin().text("StaticText1"), "X");
    EXPECT_EQ(CorrWin().text("LabeledEdit5"), "X");
}

TEST_F(ParamReply, AWindowWithoutANumberTakesTheRepliedOne)
{
    // "X" stands for no number, the same text a reset leaves behind, so there is nothing to
    // compare with and the reply is accepted.
    CorrWin().setText("StaticText1", "X");
    reply(9, SingleToBytes(5.0f), 77);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(CorrWin().text("LabeledEdit5"), "5");
}

TEST_F(ParamReply, LargeSerialNumbersMatchByTheirLow16Bits)
{
    readParams([](ParamImage& i) { i.u32(99, 123456); });
    ASSERT_EQ(CorrWin().text("StaticText1"), "123456");
    // 123456 is 0x1E240, and the reply can carry only 0xE240 = 57920. The comparison has to cut
    // the window's number the same way, and the window must keep the full one.
    reply(9, SingleToBytes(5.0f), std::uint16_t(123456 & 0xFFFF));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(CorrWin().text("StaticText1"), "123456");
}

TEST_F(ParamReply, MPaPressureLimitsAreIgnored)
{
    readParams([](ParamImage& i) { i.byte(2, 0, 0x02).real(45, 1.0f); });
    // Taken after the read, so the check holds whatever text the read has put there.
    const QString before = CorrWin().text("LabeledEdit20");
    reply(30, SingleToBytes(7.0f));
    EXPECT_EQ(CorrWin().text("LabeledEdit20"), before);
}

TEST_F(ParamReply, AReadBackLeavesNoRoutingBehind)
{
    readParams();
    St().ParIndex = 9;
    St().ParTableRead = true;
    St().ParTableClose = false;   // the read-back after a write
    St().RxData = number4321() + SingleToBytes(3.0f);
    HandleParamReply();
    EXPECT_FALSE(St().ParTableRead) << "the next command reply belongs to the window again";
}

} // namespace

TEST(ScaledWholeTest, ProductsAreNotCutBelowTheirDecimalValue)
{
    struct Case { double value, factor, whole; };
    // In binary 1.13 x 100 and 0.29 x 100 fall just below 113 and 29, and a plain cut would give
    // 112 and 28. A real fraction is still dropped: 2.5 gives 2.
    const Case cases[] = {
        {123, 10, 1230}, {1.13, 100, 113}, {1234.56, 100, 123456}, {5000, 0.1, 500},
        {0.29, 100, 29}, {2.5, 1, 2}, {0, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledWhole(c.value, c.factor), c.whole) << c.value << " x " << c.factor;
}
