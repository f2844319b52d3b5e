#include "sim/lib/ClassicParams.h"

#include <array>

namespace sim {

namespace {

using S = ParStore;

// Writes that no field of the program offers ("none") are left to the verifier.
const ParamSpec kParams[] = {
    {0x82, S::Real, 51, 0, 0, 0, 0, 1},          // gas density
    {0x83, S::Real, 52, 0, 0, 0, 0, 1},          // CO2
    {0x84, S::Real, 53, 0, 0, 0, 0, 1},          // N2
    {0x81, S::Real, 56, 0, 0, 0, 0, 4},          // fixed compressibility
    {0x80, S::Byte, 2, 2, 0, 0, 3, 3},           // compressibility method
    {0x85, S::Real, 66, 0, 0, 0, 0, 2},          // constant gauge pressure
    {0x86, S::Byte, 7, 3, 0, 0, 5, 2},           // gas type
    {0x87, S::Bit, 6, 1, 0x02, 0, 0, 2},         // counting by mass
    {0x8B, S::Real, 60, 0, 0, 0, 0, 3},          // Qmin
    {0x89, S::Real, 58, 0, 0, 0, 0, 3},          // Qmax
    {0x8D, S::Long, 97, 0, 0, 0, 1e9, 3},        // meter reading, pulses
    {0x8A, S::Real, 59, 0, 0, 0, 0, 3},          // Qtrn
    {0x8C, S::Real, 61, 0, 0, 0, 0, 3},          // Qtrs
    {0x8E, S::Long, 100, 0, 0, 1, 1e8, 3},       // meter serial number
    {0x88, S::PulseCode, 2, 1, 0, 0, 4, 3},      // pulse factor
    {0x94, S::Clock, 0, 0, 0, 0, 0, 3},          // date and time
    {0x93, S::ClockShift, 0, 0, 0, -9, 9, 1},    // clock correction
    {0x92, S::Byte, 1, 0, 0, 5, 99, 1},          // display time
    {0x90, S::Byte, 1, 2, 0, 0, 23, 2},          // contract hour
    {0x91, S::SignedByte, 1, 3, 0, -11, 28, 4},  // contract day
    {0x95, S::Bit, 2, 0, 0x01, 0, 0, 3},         // summer/winter time
    {0x98, S::Byte, 2, 3, 0, 0, 6, 2},           // operative archive write mode
    {0x96, S::Real, 64, 0, 0, 0, 0, 2},          // pressure recording step
    {0x97, S::Real, 65, 0, 0, 0, 0, 2},          // temperature recording step
    {0x9A, S::Byte, 3, 1, 0, 0, 7, 2},           // speed of port 1
    {0x9B, S::Byte, 3, 0, 0, 0, 13, 2},          // address in the system, less one
    {0x9C, S::Bit, 2, 0, 0x04, 0, 0, 2},         // terminator of port 1
    {0xAF, S::Byte, 4, 3, 0, 0, 7, 2},           // sensor switch-off
    {0xA8, S::Real, 45, 0, 0, 0, 0, 3},          // minimum working pressure
    {0xA9, S::Real, 46, 0, 0, 0, 0, 3},          // maximum working pressure
    {0xAC, S::Real, 49, 0, 0, 0, 0, 3},          // maximum working temperature
    {0xAB, S::Real, 48, 0, 0, 0, 0, 3},          // minimum working temperature
    {0xAA, S::Real, 47, 0, 0, 0, 0, 2},          // substitute pressure
    {0xAD, S::Real, 50, 0, 0, 0, 0, 2},          // substitute temperature
    {0xAE, S::Real, 71, 0, 0, 0, 0, 2},          // mean daily flow
    {0xF0, S::Half, 26, 0, 0, 0, 0, 2},          // alarm-change signal mask
    {0xA2, S::Bit, 2, 0, 0x02, 0, 0, 3},         // pressure unit MPa
    {0xA1, S::Real, 55, 0, 0, 0, 0, 4},          // standard pressure
    {0xA0, S::Real, 54, 0, 0, 0, 0, 4},          // standard temperature
    {0xA3, S::Bit, 2, 0, 0x08, 0, 0, 2},         // Qmin when Q < Qmin
    {0xA4, S::Real, 62, 0, 0, 0, 0, 2},          // error allowance
    {0xA5, S::Real, 67, 0, 0, 0, 0, 2},          // barometric pressure
    {0xFC, S::Text, 121, 0, 0, 0, 0, 3},         // branch name
    {0xFB, S::Text, 113, 0, 0, 0, 0, 3},         // enterprise name
    {0xFA, S::Text, 105, 0, 0, 0, 0, 3},         // meter name
    {0xFD, S::Text, 129, 0, 0, 0, 0, 3},         // notes
    {0x8F, S::Long, 102, 0, 0, 0, 1e9, 3},       // total standard volume, pulses
    {0x9D, S::Byte, 3, 3, 0, 0, 7, 2},           // speed of port 2
    {0x9E, S::Bit, 2, 0, 0x10, 0, 0, 2},         // terminator of port 2
    {0xC0, S::Byte, 5, 0, 0, 0, 18, 2},          // meter nominal size
    {0xC1, S::Byte, 8, 2, 0, 0, 1, 4},           // device message language
    {0xF1, S::Real, 42, 0, 0, 0, 0, 1},          // heat of combustion
    {0xF2, S::Long, 104, 0, 0, 0, 1e9, 2},       // total heat energy
    {0xF3, S::Bit, 6, 1, 0x10, 0, 0, 2},         // heat unit GJ
};

const std::array<ParamSpec, 7 + 7 + 28> kNumbered = [] {
    std::array<ParamSpec, 7 + 7 + 28> a{};
    for (int k = 0; k < 7; ++k) {
        a[k] = {quint8(0xB0 + k), S::PasswordEntry, 138 + k, k, 0, 0, 9999, 0};
        a[7 + k] = {quint8(0xB8 + k), S::PasswordChange, 138 + k, k, 0, 0, 9999, 1};
    }
    for (int k = 0; k < 28; ++k)   // calibration coefficients Ref/Kq 1..14
        a[14 + k] = {quint8(0xD0 + k), S::Real, 157 + k, 0, 0, 0, 0, 4};
    return a;
}();

}  // namespace

const ParamSpec* FindParam(quint8 code)
{
    for (const ParamSpec& p : kParams)
        if (p.code == code)
            return &p;
    for (const ParamSpec& p : kNumbered)
        if (p.code == code)
            return &p;
    return nullptr;
}

int PasswordLevel(int k)
{
    static const int levels[7] = {1, 1, 1, 2, 2, 3, 4};
    return (k >= 0 && k < 7) ? levels[k] : 0;
}

}  // namespace sim
