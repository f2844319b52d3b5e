#pragma once
// Small routines of the main unit that other windows call.

#include <QString>

// The port scanner program, beside the running program file.
inline constexpr char PortScannerFile[] = "Tamlo";
QString PortScannerPath();

// Starts the port scanner without arguments and without waiting for it; a
// missing or unstartable program is reported.
void RunPortScanner();

// The decimal text of a clock correction; the sign is turned round for the
// correctors whose identification text holds a number below 2264 at
// characters 17-20 (no number there counts as 0).
QString ClockCorrectionText(int correction, const QString& identText);
// The same with the identification text of the corrector window.
QString ClockCorrectionText(int correction);
