#pragma once
// The newer corrector's parameters as the device knows them: every entry of
// the parameter dictionary (register, registers read, value type, code), in
// the dictionary's order.  Written out here from the table itself, apart
// from the program's copy, so that a slip in one shows against the other.
//
// Registers that appear twice (880, 1024-1136, 1296, 2560-2736) are served
// with the first row's type, as a corrector of the plain editions has them.

#include <QtGlobal>
#include <vector>

namespace sim {

struct NcParamRow {
    quint16 reg;
    quint8 quantity;   // registers read, the serial's two counted
    quint8 type;       // value type 1..23
    quint8 code;       // parameter code; 0: none
};

// The 163 rows; index 0 is the dictionary's entry 1.
const std::vector<NcParamRow>& NcParamRows();
// The first row with that register or code; nullptr when none.
const NcParamRow* NcRowByRegister(quint16 reg);
const NcParamRow* NcRowByCode(int code);

// Registers with a part of their own in the device.
namespace ncreg {
constexpr quint16 Serial = 0;
constexpr quint16 Name = 32;
constexpr quint16 Clock = 832;          // code 16, seconds since 2000
constexpr quint16 Language = 848;
constexpr quint16 Address = 976;        // code 27, the address the device answers
constexpr quint16 Zeroing = 1296;       // code 113, a command without a value
constexpr quint16 OperatorA = 1792;     // password entries: codes 48, 49, 50,
constexpr quint16 OperatorB = 1808;     // 53 (administrator) and 54 (verifier)
constexpr quint16 OperatorC = 1824;
constexpr quint16 Administrator = 1840;
constexpr quint16 Verifier = 1856;
constexpr quint16 ChangeOperatorA = 2048;   // password changes: codes 55, 56, 57, 60, 61
constexpr quint16 ChangeVerifier = 2112;
constexpr quint16 ValveCommand = 2816;  // code 111: 1 open, 0 close
constexpr quint16 ValveState = 2832;    // code 112: state word, travel word
}  // namespace ncreg

}  // namespace sim
