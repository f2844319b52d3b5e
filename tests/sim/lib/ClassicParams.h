#pragma once
// The one-parameter commands a classic corrector answers (kind 0x00 reads,
// kind 0x80 writes): for each device code, where the value lives in the
// parameter memory, how it is checked and the access level a write needs.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include "sim/lib/ClassicImage.h"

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
// The same for a corrector of a model letter: on the 1.02 line (W) code 0xC1
// is the first K-300 meter coefficient (word 145), not the message language.
const ParamSpec* FindParam(quint8 code, char modelLetter);

// Access level opened by password k (0..6: operators A, B, C, masters E, F,
// configurator, verifier).
int PasswordLevel(int k);

// What the program's parameter view must show for a parameter memory,
// written from the display rules on their own (never from the program's
// decoder).  Rows are the parameter texts, one per word 0..144: the four raw
// bytes of the words 1..31, the raw Windows-1251 characters of the names,
// empty rows for the words that are never shown; fields are the corrector
// window's texts filled from them, by component name.  Fields whose text
// depends on something the memory does not say (the unit radio buttons of
// the T and 2.01 lines, whether a plain corrector counts as an FZL complex)
// are left out.  The clock correction is a command, not a word, so it has
// no row.
struct ParamViewSetup {
    char modelLetter = 'V';
    QByteArray firmware = "47b";
    int language = 1;          // 1 Ukrainian, 2 Russian, 3 English
    int volumeDecimals = 2;    // no Work/Qdel.000
};

struct ParamViewExpectation {
    QMap<int, QByteArray> rows;         // parameter-text row → its bytes
    QMap<QString, QString> fields;      // window component → text (edition 0)
    QMap<int, QByteArray> parWords;     // 1.01 and 2.01 lines: element 1..28 → raw word 156 + element
    QMap<int, QByteArray> parWords102;  // 1.02 line: element 1..40 → raw word 144 + element
    QString modelName;                  // T and 1.02 lines; empty where not expected
};

ParamViewExpectation ExpectedParamView(const ClassicImage& img, const ParamViewSetup& setup);

// The general real text: 5 decimals, trailing zeros and the bare point removed.
QString GeneralRealText(double value);

}  // namespace sim
