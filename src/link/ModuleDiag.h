#pragma once
// The module's status flags (answer 132) and telemetry (answer 133) as the
// value column of the flags and telemetry window.  A field is read only when
// the payload holds all of it; the rows it would fill stay as they are.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr int FlagRowsBasic = 18;
inline constexpr int FlagRowsExtended = 22;
inline constexpr int TelemetryRowCount = 17;
// Telemetry rows (1-based) the answer never fills: the two Acc values and
// the write permission, which has its own query.
inline constexpr int TelemetryPassWrRow = 16;
inline constexpr int TelemetrySim2Row = 17;

// An unfilled value cell and a date that does not decode.
inline const QString UnfilledCell = QStringLiteral("--\"\"--");
inline const QString BadDateCell = QStringLiteral("-\"-");

// values[r - 1] := payload byte r as a decimal number, for each row the
// payload reaches; `values` holds the rows shown (18 or 22).
void DecodeFlagPayload(const QByteArray& payload, QStringList& values);

// For a payload of at least 4 bytes, the first 10 fields (all 17 past 30
// bytes) that the payload holds fill their rows; rows it does not reach keep
// what `values` holds (17 unfilled rows when it holds no column).  Rows 14-16
// and, without the extended flag, row 17 are reached but never taken: they
// become unfilled.
void DecodeTelemetryPayload(const QByteArray& payload, bool extended, QStringList& values);
