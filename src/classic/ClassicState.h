#pragma once
// State of the classic corrector in work beyond the shell's program-wide state:
// parameter memory and its texts, access level and units.  Reached through
// Cls(); every classic unit reads and writes the members directly, with the
// names the program uses.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

struct ClassicState {
    // --- program-wide variables that the shell's state does not carry ---
    bool FzlAllowed = false;           // calibration allowed by the parameter set
    std::uint8_t MbAddrDefault = 1;    // Modbus address default from the parameter set

    // --- access ---
    std::uint8_t AccessLevel = 0;      // 0 none, 1 operators, 2 masters, 3 configurator, 4 verifier
    std::array<bool, 7> OpenLevelFlags{};   // open levels of the password dialog

    // --- parameter memory ---
    std::array<QByteArray, 145> ParRowTexts{};
    std::uint16_t InitDateCheck = 0;   // from word 70, for the calibration permission
    float FlowScale = 0;               // 32768 / Qmax, for the archive decoders
    bool FixedKsg = false;             // the chosen method is the fixed compressibility factor

    // --- model layout ---
    std::uint16_t ServiceRecordLimit = 759;
    std::uint8_t ServicePagesMore = 23;

    // --- units ---
    std::uint8_t GasTypeIndex = 0;
    QString PressUnitText;             // at most 20 characters
    QString HeatUnitText20;            // at most 20 characters

    // --- change records ---
    QString ChangeParamName, ChangeOldText, ChangeNewText;
};

ClassicState& Cls();

// Back to the initial values (program start; tests).
void ResetClassicState();
