#pragma once
// The port scanner's own texts: window captions and log lines (ScannerTexts)
// and the about box (AboutTexts), triples read with Tx() of shell/Language.h.
// The scanner is a program of its own, so its names live in namespace tamlo.

#include "shell/Language.h"

#include <array>

namespace tamlo {

extern const std::array<const char*, 87> ScannerTexts;
extern const std::array<const char*, 24> AboutTexts;

// Rows (first entry of the triple) of ScannerTexts.  Lines that end in "COM"
// or "-" are followed by the port's number or name.
namespace ScanRow {
enum : int {
    Caption = 0,
    About = 3,
    Exit = 6,
    Start = 9,
    Stop = 12,
    Clear = 15,
    Modem = 18,
    Corrector = 21,
    Adapter = 24,
    Qvu7KS = 27,
    ScanStarted = 30,
    ScanStopped = 33,
    ModemPort = 36,
    CorrectorKind1 = 39,
    CorrectorKind2 = 42,
    Probing = 45,
    Qvu7KSFound = 48,
    Qvu7KSNotFound = 51,
    PassModem = 54,
    PassCorrector = 57,
    PassAdapter = 60,
    PassQvu7KS = 63,
    PortBusy = 66,
    NoModem = 69,
    CorrectorFound = 72,
    NoCorrector = 75,
    AdapterFound = 78,
    NoAdapter = 81,
    NoQvuPort = 84,
};
}

namespace AboutRow {
enum : int { Caption = 0, Title = 3, Software = 6, Version = 9, Address = 12, EMail = 15, Web = 18, Button = 21 };
}

}  // namespace tamlo
