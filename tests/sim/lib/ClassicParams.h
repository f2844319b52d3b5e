#pragma once
// The one-parameter commands a classic corrector answers (kind 0x00 reads,
// kind 0x80 writes): for each device code, where the value lives in the
// parameter memory, how it is checked and the access level a write needs.

#include <QtGlobal>

namespace sim {

enum class ParStore {
    Real,            // IEEE single in `word`
    Long,            // 32-bit unsigned in `word`
    Byte,            // one byte `word`.`byte`, value 0..high
    SignedByte,      // the same, low..high as a signed byte
    Bit,             // `mask` of byte `word`.`byte`
    Half,            // 16 bits at `word` bytes 0..1
    Text,            // 32 characters from `word`
    Clock,           // device date and time, 3-byte minutes
    ClockShift,      // move the clock by -9..9 minutes
    PasswordEntry,   // password `byte` (0..6) opens its level
    PasswordChange,  // new value of password `byte`
    PulseCode,       // byte 2.1, or word 57 as a single on the 1.01 and 2.01 lines
};

struct ParamSpec {
    quint8 code;
    ParStore store;
    int word = 0;
    int byte = 0;
    quint8 mask = 0;
    double low = 0, high = 0;   // Byte, SignedByte, Long: inclusive range
    int level = 1;              // access level a write needs
};

// The spec of a device code, or nullptr when the corrector knows no such command.
const ParamSpec* FindParam(quint8 code);

// Access level opened by password k (0..6: operators A, B, C, masters E, F,
// configurator, verifier).
int PasswordLevel(int k);

}  // namespace sim
