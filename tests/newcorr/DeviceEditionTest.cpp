// Whether the running edition handles the identified newer device, and the
// decimals of the telemetry value types.
#include "NcFixture.h"

#include "newcorr/DeviceEdition.h"
#include "newcorr/NcState.h"
#include "newcorr/Passport.h"
#include "shell/ProgramState.h"

using DeviceEdition = NcTest;

TEST_F(DeviceEdition, TheEditionJudgesTheFeatureBitsOfThePassport)
{
    struct Case {
        int edition;
        std::uint16_t cfg0;   // feature bits of the first configuration word
        bool fits;
        int subtype;          // kept for a telemechanics-family device; -1: left as it was
    };
    const Case cases[] = {
        {9, 0x00B0, true, -1},    // bits 4, 5, 7: sub-type 11
        {9, 0x0070, false, -1},   // sub-type 7 is not the edition's
        {8, 0x0000, false, -1},   // complex kind 0
        {2, 0x0000, true, -1},    // the classic editions take kinds 0..3
        {3, 0x0020, false, -1},
        {8, 0x00C0, true, -1},    // kind 6, bit 4 clear
        {4, 0x00C0, false, -1},
        {8, 0x00D0, false, 13},   // kind 6, sub-type 13
        {8, 0x0070, true, 7},     // kind 3, sub-type 7
        {8, 0x00F0, true, 15},
        {6, 0x0030, true, 3},     // kind 1, sub-type 3
        {6, 0x0070, false, 7},
        {4, 0x0030, false, 3},    // no sub-type fits the other editions
        {3, 0x0080, true, -1},    // kind 4 only in edition 3
        {5, 0x0080, false, -1},
        {5, 0x00E0, true, -1},    // kind 7 only in edition 5
        {8, 0x00E0, false, -1},
        {4, 0x00A0, true, -1},    // kind 5 in every edition
        {8, 0x0010, false, -1},   // bit 4 alone leaves kind 0 to decide
    };
    for (const Case& c : cases) {
        PassportFields f;
        f.cfg0 = c.cfg0;
        DecodePassportWords(PassportPage(f), false);
        DecodeFeatureBits(false);
        St().Edition = std::uint8_t(c.edition);
        Nc().TmSubtype = 99;
        EXPECT_EQ(DeviceFitsEdition(), c.fits) << c.edition << " 0x" << std::hex << c.cfg0;
        EXPECT_EQ(Nc().TmSubtype, c.subtype < 0 ? 99 : c.subtype) << c.edition << " 0x" << std::hex << c.cfg0;
    }
}

TEST_F(DeviceEdition, DecimalsOfTheValueTypes)
{
    St().QDel = 3;
    const std::pair<int, int> cases[] = {
        {0, 0}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {7, 0}, {8, 2}, {10, 5}, {12, 5}, {13, 3},
        {15, 3}, {18, 3}, {19, 3}, {21, 0}, {22, 4}, {23, 4}, {24, 0}, {-1, 0},
    };
    for (const auto& [type, decimals] : cases)
        EXPECT_EQ(DecimalsForValueType(type), decimals) << type;
    // The volume types follow the program's volume decimals.
    St().QDel = 1;
    EXPECT_EQ(DecimalsForValueType(4), 1);
    EXPECT_EQ(DecimalsForValueType(16), 1);
    EXPECT_EQ(DecimalsForValueType(10), 5);
}
