#pragma once
// The serial filter of the device searches (the polling window's corrector
// list, the newer-device list).

#include <QString>

// A six-character input must equal the serial; any other matches a serial
// that begins with it after zero to four '0'.
bool SerialMatches(const QString& input, const QString& serial);
