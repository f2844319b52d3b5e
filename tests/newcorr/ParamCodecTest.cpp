// Dictionary frames byte for byte, and the value types both ways.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/NumConv.h"
#include "newcorr/ParamCodec.h"
#include "newcorr/ParamDict.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"

#include <gtest/gtest.h>

namespace {

// Builds frames and values without a port. The results depend on program-wide state such as
// edition, language, device address and pressure unit, so the cases set what they need and
// TearDown puts the defaults back.
class ParamFrames : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        Cls().MbAddrDefault = 1;
    }
    void TearDown() override
    {
        CorrWin().clear();
        St().Edition = 0;
        St().LanguageIndex = 1;
        Cls().MbAddrDefault = 1;
        Cls().PressUnitText.clear();
        NcTest::TearDown();
    }
    static QByteArray write(int code, const QString& text, std::uint32_t serial = 123456)
    {
        // A refused write comes back as an empty array. The default serial 123456 is 0x0001E240
        // and appears in the frames as 40 E2 01 00.
        return BuildParamWriteFrame(code, text, serial).value_or(QByteArray());
    }
};

TEST_F(ParamFrames, ReadAndWriteOfTheClock)
{
    // Address 1, function 3, register 0x0340, four registers, then the CRC with its low byte
    // first.
    EXPECT_EQ(BuildParamReadFrame(16).value_or(QByteArray()), Hex("01 03 03 40 00 04 45 99"));
    // The clock is written from the window's date and time fields, not the value text.
    CorrWin().setText(QStringLiteral("MaskEdit1"), QStringLiteral("03.11.2024"));
    CorrWin().setText(QStringLiteral("MaskEdit2"), QStringLiteral("09:07"));
    // The value B4 F9 B9 2E is 783940020 with the low byte first: the seconds from the start of
    // 2000 to 3 November 2024, 09:07. That is 9073 days of 86400 seconds and 32820 more. The eight
    // data bytes are the serial and this value.
    EXPECT_EQ(write(16, QStringLiteral("whatever")), Hex("01 10 03 40 00 04 08 40 E2 01 00 B4 F9 B9 2E 71 24"));
    // A date the window cannot read sends nothing.
    CorrWin().setText(QStringLiteral("MaskEdit1"), QStringLiteral("31.02.2024"));
    EXPECT_FALSE(BuildParamWriteFrame(16, QString(), 1));
}

TEST_F(ParamFrames, AddressOfTheFrameIsTheDeviceAddress)
{
    Cls().MbAddrDefault = 17;
    const QByteArray f = BuildParamReadFrame(111).value_or(QByteArray());
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f.left(6), Hex("11 03 0B 00 00 04"));
    // These frames carry the plain CRC, not the complement used for page requests.
    EXPECT_EQ(RefCrc(f.left(6)), std::uint16_t(std::uint8_t(f[6]) | std::uint8_t(f[7]) << 8));
    Cls().MbAddrDefault = 250;
    // 250 lies outside the addresses a device may have, so the frame falls back to address 1.
    EXPECT_EQ(BuildParamReadFrame(111).value_or(QByteArray()).at(0), 1);
}

TEST_F(ParamFrames, TextSizesAndSerialOnlyWrites)
{
    // The expected sizes as they stand in the frame head: qty counts registers and count counts
    // bytes, two to a register.
    struct Case {
        int code;
        int chars;
        int qty, count, total;   // total: head, byte count and data, without the CRC
    };
    // Code 45 is the organisation name (type 5); 113 (type 20) carries the serial alone.
    const Case cases[] = {
        {45, 32, 18, 36, 7 + 36},
        {45, 10, 18, 36, 7 + 36},
        {45, 40, 22, 44, 7 + 44},
        {45, 0, 18, 36, 7 + 36},
        {113, 0, 4, 8, 7 + 4},
    };
    // For the name, 10 characters or none are filled up to 32, and the serial adds four bytes: 36
    // bytes, 18 registers. Forty characters are longer than the minimum and give 44 bytes, 22
    // registers.
    for (const Case& c : cases) {
        const QByteArray f = write(c.code, QString(c.chars, u'x'));
        ASSERT_EQ(f.size(), c.total + 2) << c.code << " " << c.chars;
        EXPECT_EQ(std::uint8_t(f[4]) << 8 | std::uint8_t(f[5]), c.qty) << c.code << " " << c.chars;
        EXPECT_EQ(std::uint8_t(f[6]), c.count) << c.code << " " << c.chars;
        // The serial stands right behind the seven head bytes, so a value begins at byte 11.
        EXPECT_EQ(f.mid(7, 4), Hex("40 E2 01 00"));
        EXPECT_EQ(RefCrc(f.left(f.size() - 2)),
                  std::uint16_t(std::uint8_t(f[f.size() - 2]) | std::uint8_t(f[f.size() - 1]) << 8));
    }
    // Entry 122 (type 21) has no value bytes either; its code 22 finds entry 43 first.
    EXPECT_EQ(EncodeParamValue(122, QStringLiteral("x")), QByteArray());
    EXPECT_EQ(WriteQuantity(122, 0), 4);
    EXPECT_EQ(FindParamByCode(22), 43);
    // A short text is padded with blanks to 32 characters.
    EXPECT_EQ(write(45, QStringLiteral("Газ")).mid(11, 32), QByteArray("\xC3\xE0\xE7") + QByteArray(29, ' '));
}

TEST_F(ParamFrames, TestFramesOfTheExchangeWindow)
{
    EXPECT_EQ(BuildTestFrame42(), Hex("00 42 03 01 00 00 29 90"));
}

TEST_F(ParamFrames, ValuesThatDoNotEncodeSendNothing)
{
    struct Case {
        int code;
        const char* text;
        bool encodes;
    };
    // A value is refused when it cannot be held exactly as its type demands: 4294967296 is 2 to
    // the 32nd, one past four bytes, and 1E39 exceeds the largest single of about 3.4E38. A minus
    // sign passes for type 1 but not for a meter reading. The decimal sign is a point; a comma is
    // refused.
    const Case cases[] = {
        {27, "12", true},          // address, type 1
        {27, " 1 2 ", true},       // blanks do not count
        {27, "12a", false},
        {27, "", false},
        {27, "4294967296", false}, // past four bytes
        {27, "-5", true},
        {10, "12.5", true},        // Qmax, type 4
        {10, "1,5", false},
        {10, "abc", false},
        {10, "1E39", false},       // no single holds it
        {22, "ВКЛ.", true},        // choice type 6 in Ukrainian
        {22, "maybe", false},
        {20, "7", true},           // contract hour, type 8
        {20, "x5", false},
        {11, "1234.567", true},    // meter reading, type 15
        {11, "-1", false},
        {45, QString(251, u'x').toUtf8().constData(), false},
        {45, QString(250, u'x').toUtf8().constData(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildParamWriteFrame(c.code, QString::fromUtf8(c.text), 1).has_value(), c.encodes)
            << c.code << " \"" << c.text << "\"";
    // Code 200 belongs to no dictionary entry, so neither a write nor a read frame is built,
    // whatever the text.
    EXPECT_FALSE(BuildParamWriteFrame(200, QStringLiteral("1"), 1));
    EXPECT_FALSE(BuildParamReadFrame(200));
}

TEST_F(ParamFrames, ValueBytesOfTheTypes)
{
    struct Case {
        int edition, lang;
        int code;
        const char* text;
        const char* bytes;
    };
    // Code 80 is encoded differently by edition: a maker's name in edition 3, a plain number in 5,
    // a sensor kind otherwise. A language name counts only in the interface language: "russian"
    // gives 0 in language 3 but 1 in language 2. The reading 1234.5 becomes 1234500 thousandths,
    // 0x12D644, stored in eight bytes with the low byte first.
    const Case cases[] = {
        {0, 2, 114, "русский", "00 00 00 00"},          // type 22
        {0, 2, 114, "russian", "01 00 00 00"},
        {0, 3, 114, "russian", "00 00 00 00"},
        {0, 2, 114, "украинский", "01 00 00 00"},
        {0, 2, 20, "07:00", "07 00 00 00"},             // type 8: the hour's two digits
        {0, 2, 27, "17", "11 00 00 00"},
        {0, 2, 6, "1.5", "00 00 C0 3F"},                // type 4
        {0, 2, 11, "1234.5", "44 D6 12 00 00 00 00 00"}, // type 15 in thousandths
        {0, 2, 111, "1", "01 00 00 00"},                // type 19
        {3, 2, 80, "Самгаз", "01 00 00 00"},            // type 17, edition 3: makers
        {5, 2, 80, "3", "03 00 00 00"},                 // edition 5: a number
        {0, 2, 80, "ОПТРОН", "01 00 00 00"},            // others: the sensor kind
        {0, 2, 80, "6", "02 00 00 00"},
        {0, 2, 81, "Датчик", "01 00 00 00"},            // type 18: the pulse output
    };
    for (const Case& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        St().LanguageIndex = std::uint8_t(c.lang);
        // The table lists codes, but EncodeParamValue takes an entry number, so the code is looked
        // up first. Edition and language must already be set, as the encoding reads them.
        const std::optional<QByteArray> v = EncodeParamValue(FindParamByCode(c.code), QString::fromUtf8(c.text));
        ASSERT_TRUE(v) << c.code << " " << c.text;
        EXPECT_EQ(v->toHex(' '), Hex(c.bytes).toHex(' ')) << c.code << " " << c.text;
    }
}

TEST_F(ParamFrames, DecodedTextsOfTheTypes)
{
    // Here n is the entry number itself and not a code, unlike in the encoding table.
    struct Case {
        int edition, lang;
        int n;
        const char* bytes;
        const char* text;
    };
    // Type 15 turns 1234500 thousandths into 1234.50 because QDel asks for two decimals. Type 16
    // looks at the first byte alone, so 2A FF FF FF is 42. An unset clock and the value 5 of type
    // 14 give an empty text. Raw text is read as Windows-1251 and keeps its trailing blanks.
    const Case cases[] = {
        {0, 2, 50, "11 00 00 00", "17"},                          // type 1
        {0, 2, 16, "00 00 C0 3F", "1.5000"},                      // type 4, 4 decimals
        {0, 3, 43, "01 00 00 00", "ON"},                          // type 6
        {0, 3, 43, "00 00 00 00", "OFF"},
        {0, 2, 37, "09 00 00 00", "9"},                           // type 8
        {0, 2, 41, "B4 F9 B9 2E", "03.11.2024 09:07"},            // type 9
        {0, 2, 41, "00 00 00 00", ""},
        {0, 3, 71, "01 00 00 00", "MPa"},                         // type 12
        {0, 3, 72, "00 00 00 00", "Gcal"},                        // type 13
        {0, 2, 22, "04 00 00 00", "0.1"},                         // type 14
        {0, 2, 22, "05 00 00 00", ""},
        {0, 2, 27, "44 D6 12 00 00 00 00 00", "1234.50"},         // type 15, QDel 2
        {0, 2, 35, "2A FF FF FF", "42"},                          // type 16: the first byte
        {3, 2, 34, "01 00 00 00", "Самгаз"},                      // type 17 by edition
        {0, 3, 34, "05 00 00 00", "optocoupler"},
        {3, 3, 32, "02 00 00 00", "household"},                   // type 18, edition 3: a category
        {0, 3, 32, "03 00 00 00", "1 imp/cubic wrk."},
        {0, 2, 119, "01 00 00 00 05 00 00 00", "клапан открыт"},  // type 19
        {0, 3, 120, "00 00 00 00 00 00 00 00", "valve closed"},
        {0, 2, 121, "00 00 80 3F", "1.00000"},                    // type 20
        {0, 2, 42, "00 00 00 00", "русский"},                     // type 22
        {0, 3, 42, "07 00 00 00", "ukrainian"},
        {0, 2, 139, "01 00 00 00", "интерв.зап.1мин."},           // type 23
        {0, 1, 139, "04 00 00 00", "інтер.зап.10хв."},
        {0, 3, 139, "09 00 00 00", "write_by_change"},
        {0, 2, 3, "CD E0 E7 E2 E0 20 20", "Назва  "},            // type 5, raw text
    };
    for (const Case& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        St().LanguageIndex = std::uint8_t(c.lang);
        // The decimals of a meter reading come from this setting and not from the dictionary, so
        // it must be set before decoding.
        St().QDel = 2;
        EXPECT_EQ(DecodeParamBytes(c.n, Hex(c.bytes)).text, QString::fromUtf8(c.text)) << c.n << " " << c.bytes;
    }
}

TEST_F(ParamFrames, PressureEntriesShownInMegapascals)
{
    St().LanguageIndex = 3;
    // The conversion is switched by comparing this text with the unit's name in the interface
    // language, so the language is set along with it.
    Cls().PressUnitText = QStringLiteral("MPa");
    // 10.19716 kgf/cm2 is one megapascal; entry 55 keeps 3 decimals.
    const QByteArray kgf = SingleToBytes(10.19716f);
    EXPECT_EQ(DecodeParamBytes(55, kgf).text, QStringLiteral("1.000"));
    // Entry 12 holds the same bytes but is not one of the pressure entries converted, so it shows
    // the stored number rounded to four decimals even with megapascals chosen.
    EXPECT_EQ(DecodeParamBytes(12, kgf).text, QStringLiteral("10.1972"));
    Cls().PressUnitText = QStringLiteral("kgf/cm2");
    EXPECT_EQ(DecodeParamBytes(55, kgf).text, QStringLiteral("10.197"));
}

} // namespace
