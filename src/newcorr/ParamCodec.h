#pragma once
// The 23 value types of the parameter dictionary: a value text into the value
// bytes of a write, and the value bytes of a read reply into text.  Little-
// endian throughout.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The value bytes of dictionary entry n for a value text; nothing when the
// type cannot encode the text (too long, not a number, out of range, no such
// choice).  Types 20 and 21 carry no value bytes (an empty array).
std::optional<QByteArray> EncodeParamValue(int n, const QString& valueText);

// The 16-bit registers a write of entry n with this value carries, the four
// serial bytes included.
int WriteQuantity(int n, int valueBytes);

// Value bytes of a read reply of entry n: 8 for types 3, 15 and 19, 32 for
// type 5, 4 otherwise.
int ReadValueSize(int n);

// What a decoded value gives the corrector window besides its text.
struct DecodedParam {
    QString text;
    bool choice = false;           // a choice type: `raw` is the chosen code
    std::uint32_t raw = 0;         // the first four value bytes
    QString dateText, timeText;    // date-time types
};
// The value bytes of entry n as the window shows them.  A value shorter than
// its type reads as if padded with zero bytes.
DecodedParam DecodeParamBytes(int n, const QByteArray& value);
