/*
 * Decides from the passport bits whether the running edition may handle a device, and gives the
 * decimals for a value type. Edition 9 looks at the sub-type alone; the other editions go by the
 * sub-type when feature bit 4 is set on a non-zero kind, else by the kind itself.
 */
#include "newcorr/DeviceEdition.h"

#include "newcorr/NcState.h"
#include "newcorr/Passport.h"
#include "shell/ProgramState.h"

#include <array>

bool DeviceFitsEdition()
{
    const int edition = St().Edition;
    if (edition == 9)
        return SubtypeFromBits() == 11;
    const int kind = ComplexTypeFromBits();
    if (kind != 0 && Nc().FeatureBits[4]) {
        const int subtype = SubtypeFromBits();
        Nc().TmSubtype = std::uint8_t(subtype);
        if (edition == 8)
            return subtype == 7 || subtype == 5 || subtype == 15;
        if (edition == 6)
            return subtype == 3 || subtype == 5;
        return false;
    }
    // Without bit 4, kind 5 fits each edition that gets here, and editions 4 and 6 accept that
    // kind alone.
    switch (kind) {
    case 4: return edition == 3;
    case 5: return true;
    case 6: return edition == 8;
    case 7: return edition == 5;
    default: return edition != 3 && edition != 4 && edition != 5 && edition != 6 && edition != 8;
    }
}

std::uint8_t DecimalsForValueType(int type)
{
    if ((type >= 3 && type <= 6) || (type >= 15 && type <= 18))
        return St().QDel;
    // Types 0..23; the volume types above have no entry of their own.
    static constexpr std::array<std::uint8_t, 24> kDecimals = {
        0, 0, 3, 0, 0, 0, 0, 0, 2, 3, 5, 5, 5, 3, 3, 0, 0, 0, 0, 3, 0, 0, 4, 4,
    };
    // The range test comes before the index: -1 and 24 both give 0.
    return type >= 0 && type < int(kDecimals.size()) ? kDecimals[std::size_t(type)] : 0;
}
