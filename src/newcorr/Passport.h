#pragma once
// The passport (page 0) of a newer device: its eight slots, the feature bits
// of its first configuration word, and the identification of the model from
// them.  The logged forms also write to the developer log.

#include <QByteArray>
#include <QString>
#include <cstdint>

// Slots of St().Passport.
namespace PassportSlot {
enum : int { Serial = 0, ComplexSerial = 1, MaxPressure = 2, Software = 3, Cfg0 = 4, Cfg1 = 5, Cfg2 = 6,
             Produced = 7 };
}

// Offsets 77..128: serial, production time, complex serial, maximum pressure.
void DecodePassport(const QByteArray& page, bool log);
// Offsets 12..75: software text and the three configuration words.
void DecodePassportWords(const QByteArray& page, bool log);
// Eight lines of the slots, then the feature bits and the model, logged.
void LogPassport();
void DecodeFeatureBits(bool log);

int ComplexTypeFromBits();   // 0..7
int SubtypeFromBits();       // 0..15
void ModelFlagsFromBits();
void BuildModelName(int kind);
void IdentifyModel(bool log);
void ClearDeviceKindFlags();

// The serial of slot 0 padded to the six digits of the corrector identifier.
QString PassportSerial6();
// The page file of the identified device: prefix + serial.
QString DevicePageFilePath();
