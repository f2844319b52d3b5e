#pragma once
// Texts of the SIM-number window and its operator lists.

#include <QList>
#include <QString>
#include <array>

// Triples (Ukrainian, Russian, English); rows below.
extern const std::array<const char*, 39> SimTexts;
namespace SimRow {
enum : int {
    Caption = 0, Start = 3, Exit = 6, RecordingTime = 9, Seconds = 12, NumberRead = 15, NumberWritten = 18,
    UssdCode = 21, SimNumber = 24, StartLine = 27, ParameterError = 30, Mode = 33, Operator = 36,
};
}
QString SimText(int row);

// Modes of the mode box, in its order.
namespace SimMode {
enum : int { Ua = 0, Ru = 1, Ussd = 2, Number = 3 };
}
inline constexpr std::array<const char*, 4> SimModeItems = {"UA", "RU", "USSD", "NO USSD"};

// The operators of mode UA or RU: names in the interface language, and the
// USSD code the module uses for each.
struct SimOperator {
    QString name;
    QString code;
};
QList<SimOperator> SimOperators(int mode);
