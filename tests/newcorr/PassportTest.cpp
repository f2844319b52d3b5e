// The passport page: its slots, and the model the configuration word names.
#include "NcFixture.h"

#include "classic/ClassicSeams.h"
#include "classic/CorrView.h"
#include "newcorr/NcState.h"
#include "newcorr/Passport.h"
#include "shell/ProgramState.h"

// Builds passport pages from chosen fields and checks the texts, model flags and log lines that
// come from them. The page passes through identify in a fixed order: slots first, then the words,
// then the feature bits, and the model last, since the model is named from what the earlier steps
// left in shared state. The edition is also read from that state, so a test must set it before
// calling identify. The logging test stops after the words and writes the log from there.
class Passports : public NcTest {
protected:
    void identify(const PassportFields& f)
    {
        const QByteArray page = PassportPage(f);
        DecodePassport(page, false);
        DecodePassportWords(page, false);
        DecodeFeatureBits(false);
        IdentifyModel(false);
    }
};

TEST_F(Passports, SlotsOfThePage)
{
    PassportFields f;
    f.serial = 1234;
    f.complexSerial = 905;
    f.maxPressure = 1.6f;
    // The control characters 0x01 and 0x1F are there to be dropped: the slot must read SORN-T12.
    f.software = QByteArray("SORN\x01-T12\x1f");
    // 21 years with 6 leap days reach 01.01.2021, and 31 + 28 + 14 days more reach 15 March. The
    // 59 seconds do not appear in the slot, which ends at the minute.
    f.produced = (21 * 365 + 6 + 31 + 28 + 14) * 86400u + 10 * 3600 + 30 * 60 + 59;   // 15.03.2021 10:30:59
    f.cfg0 = 0x00e1;
    identify(f);
    // A reference, so the check after the second identify sees the new texts.
    const auto& p = St().Passport;
    EXPECT_EQ(p[0], "1234");
    EXPECT_EQ(p[1], "905");
    EXPECT_EQ(p[2], "1.6");
    EXPECT_EQ(p[3], "SORN-T12");
    EXPECT_EQ(p[4], "00E1");
    EXPECT_EQ(p[5], "1234");
    EXPECT_EQ(p[6], "ABCD");
    EXPECT_EQ(p[7], "15.03.2021 / 10:30");
    EXPECT_TRUE(St().IsNewCor);
    // The window shows the serial padded with zeros to six digits, while the slot keeps it plain.
    EXPECT_EQ(CorrWin().text("StaticText1"), "001234");
    // What the configurator reads to find the device's page file.
    EXPECT_EQ(ClassicSeam().passportSerialText(), "1234");
    EXPECT_EQ(ClassicSeam().passportVersionText(), "SORN-T12");

    f.produced = 0;
    identify(f);
    // A zero production time leaves both halves empty and only the separator between them.
    EXPECT_EQ(p[7], " / ");
}

TEST_F(Passports, ModelFromTheConfigurationWord)
{
    struct Case {
        int edition;
        std::uint16_t cfg0;
        const char* software;
        int kind, subtype;
        const char* name;
        bool T, m201, m101, hf;
        int unitMode;
    };
    // The kind is the low byte shifted right by 5 and the subtype the same byte shifted by 4: 0xE0
    // gives 7 and 14. ModelT is set just in the rows where bit 0 is clear. For edition 8 with
    // 0x00F1 the software text decides the name: T in sixth place or L in seventh gives one model,
    // neither gives the other.
    const Case cases[] = {
        {0, 0x00E0, "", 7, 14, "ДГФ-W", true, false, false, false, 0},
        {0, 0x0011, "", 0, 1, "СОРН-1.01НВЧ", false, false, false, true, 0},
        {0, 0x0020, "", 1, 2, "ФЗЛ-1.01Н", true, true, false, false, 0},
        {0, 0x0021, "", 1, 2, "ФЗЛ-1.01Н", false, false, true, false, 0},
        {0, 0x0040, "", 2, 4, "ФЗК-1.01Н", true, true, false, false, 1},
        {0, 0x0010, "", 0, 1, "СОРН-2.01НВЧ", true, false, false, true, 0},
        {0, 0x0000, "", 0, 0, "СОРН-2.01", true, false, false, false, 0},
        {0, 0x0061, "", 3, 6, "ФЗГ-1.01Н", false, false, false, false, 0},
        {0, 0x00C0, "", 6, 12, "СОРН-ТСГ", true, false, false, false, 0},
        {8, 0x00F1, "ABCDETxx", 7, 15, "СОРН-TMAC", false, false, false, false, 0},
        {8, 0x00F1, "ABCDEFLx", 7, 15, "СОРН-TMAC", false, false, false, false, 0},
        {8, 0x00F1, "ABCDEFGx", 7, 15, "СОРН-ТМКБ", false, false, false, false, 0},
        {8, 0x0071, "", 3, 7, "СОРН-TM", false, false, false, false, 0},
        {8, 0x0031, "", 1, 3, "", false, false, false, false, 0},
        {6, 0x0031, "", 1, 3, "СОРН-ТСД", false, false, false, false, 0},
        {9, 0x0031, "", 1, 3, "СОРН-TM_C", false, false, false, false, 0},
        {5, 0x0001, "", 0, 0, "", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << " cfg " << std::hex << c.cfg0);
        St().Edition = std::uint8_t(c.edition);
        PassportFields f;
        f.cfg0 = c.cfg0;
        f.software = c.software;
        // Nothing is reset between rows, so a model flag that identification failed to clear would
        // show up in the next row.
        identify(f);
        EXPECT_EQ(ComplexTypeFromBits(), c.kind);
        EXPECT_EQ(SubtypeFromBits(), c.subtype);
        EXPECT_EQ(St().ModelName, QString::fromUtf8(c.name));
        EXPECT_EQ(St().ModelT, c.T);
        EXPECT_EQ(St().Model201, c.m201);
        EXPECT_EQ(St().Model101, c.m101);
        EXPECT_EQ(St().ModelHF, c.hf);
        EXPECT_EQ(St().ModelUnitMode, c.unitMode);
    }
}

TEST_F(Passports, DeviceKindFlagsAccumulateUntilCleared)
{
    PassportFields f;
    f.cfg0 = 0x00E0;   // ДГФ-W: flag 5
    identify(f);
    f.cfg0 = 0x0080;   // ДГФ: flag 3
    identify(f);
    std::array<bool, 10> expected{};
    expected[3] = expected[5] = true;
    // The second identification adds its flag to the first one's; only ClearDeviceKindFlags
    // empties the set.
    EXPECT_EQ(Nc().DeviceKindFlags, expected);
    ClearDeviceKindFlags();
    EXPECT_EQ(Nc().DeviceKindFlags, (std::array<bool, 10>{}));
}

TEST_F(Passports, LoggedFormWritesSlotsBitsAndKind)
{
    enableDebugLog();
    PassportFields f;
    f.serial = 42;
    f.cfg0 = 0x0011;
    const QByteArray page = PassportPage(f);
    DecodePassport(page, false);
    DecodePassportWords(page, false);
    LogPassport();
    const QStringList lines = logLines();
    // Eight slots, the configuration word, twelve feature bits and the device kind, in that order.
    ASSERT_EQ(lines.size(), 8 + 1 + 12 + 1);
    EXPECT_EQ(lines[0], "dSerN=42");
    EXPECT_EQ(lines[4], "wPgV0=0011");
    EXPECT_EQ(lines[7], "=" + St().Passport[7]);
    EXPECT_EQ(lines[8], "wPgV0=0x0011");
    EXPECT_EQ(lines[9], "\"1\" 1  Sen_P  / P");
    EXPECT_EQ(lines[10], "\"0\" 2  Sen_D  / D");
    EXPECT_EQ(lines[13], "\"1\" 5  HiFrq  / ВЧ");
    EXPECT_EQ(lines.back(), "корректор");
}
