#pragma once
// The service codes of the installation that open the additional options of
// the link settings.  They live in a settings file, not in the program, so
// that an installation can change them.

#include <QString>
#include <QStringList>
#include <cstdint>

// Line 1: the code of mode 1; line 2: the code of mode 5.
inline constexpr char ServiceCodesFile[] = "Work/ServCode.000";
inline const QStringList DeliveredServiceCodes = {QStringLiteral("738"), QStringLiteral("947")};

// The codes of the file, which is written with the delivered codes when missing.
QStringList LoadServiceCodes();

// The option mode a password text opens: 1 or 5 for an exact match with the
// code of that mode, else 0.  An empty code opens nothing.
std::uint8_t ServiceModeFor(const QString& password);
