#pragma once
// Raw device bytes to numbers and back, numbers to texts in any base and back,
// and user-typed number texts with the program's own checks.
//
// Device fields are little-endian unless the name says otherwise; floats are
// IEEE 754.  A NaN or infinite float never reaches the screen: every reader
// here turns it into 0, silently.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// Byte readers: the field starts at `at`.  Bytes missing past the end of the
// array read as 0, so a short reply never reads outside its buffer.
quint16 BytesToWord(const QByteArray& bytes, qsizetype at = 0);
inline quint16 BytesToWord2(const QByteArray& bytes, qsizetype at = 0) { return BytesToWord(bytes, at); }
qint16 BytesToSmallInt(const QByteArray& bytes, qsizetype at = 0);
quint32 BytesToUInt32(const QByteArray& bytes, qsizetype at = 0);
qint64 BytesToInt64(const QByteArray& bytes, qsizetype at = 0);
float BytesToSingle(const QByteArray& bytes, qsizetype at = 0);
float PtrToSingle(const void* p);   // reads 4 bytes

// Byte writers: exactly the field's size.
QByteArray Int16ToBytes(quint16 value);
QByteArray Int16ToBytesBE(quint16 value);
QByteArray UInt32ToBytes(quint32 value);
QByteArray Int64ToBytes(qint64 value);
QByteArray SingleToBytes(float value);   // NaN or infinity is written as 0

// Upper-case hexadecimal, at least `digits` digits; a negative value shows its
// 32-bit two's complement.
QString IntToHexDigits(qint32 value, int digits);
// The text read as hexadecimal ("$" put in front unless it holds one already);
// 0 for the empty text and for anything that is not a hexadecimal number.
// Up to eight digits; 80000000 and above come back negative.
qint32 HexToIntDef0(const QString& text);
// Digits "0".."9", "A".."Z", left-padded with "0" to width (never cut).
// A negative value, or a base outside 2..36, gives the empty text.
QString IntToBaseStr(qint64 value, int width, int base);
// Sum of digit x base^position, read from the last character; lower-case
// letters count as upper-case.  The empty text, a base outside 2..36 and any
// text holding a character that is no digit of the base (blanks and signs
// included) give 0.  The sum wraps at 32 bits.
qint32 BaseStrToInt(const QString& text, int base);
// Blanks removed, then a byte per two characters; an odd last character makes
// a byte by itself.  A pair that is not hexadecimal gives the byte 0.
QByteArray HexTextToBytes(const QString& text);
// A byte per complete pair, blanks kept (so a pair with a blank gives 0); an
// odd last character is dropped.
QByteArray HexPairsToBytes(const QString& text);
// "0A 1B " : two upper-case digits and a blank per byte.
QString BytesToHexDump(const QByteArray& bytes);

// Number texts.  Blanks are removed before the checks.
bool IsIntText(const QString& text);    // only "-" and digits
bool IsHexText(const QString& text);    // only hexadecimal digits
bool HasNumberChars(const QString& text);   // something besides "-", "+", ".", "E"
bool IsRealText(const QString& text);   // only "+", "-", ".", digits and "E"
// The empty text shows the conversion error and fails.
bool CheckRealText(const QString& text);
// 0 for anything that is not a 64-bit integer.
qint64 StrToInt64Def0(const QString& text);
QString Int64ToText(qint64 value);
// Empty text: conversion error shown, 0.  Not a real text: 0, nothing shown.
// A text that passes but does not convert (a trailing blank, "1E", a value out
// of range): conversion error shown, 0.  A leading blank is accepted.
float StrToRealChecked(const QString& text);
double StrToDoubleChecked(const QString& text);
// The same without the box: `conversionError` tells whether it would have been shown.
double StrToDoubleQuiet(const QString& text, bool* conversionError);
double TextToDouble(const QString& text);
void ShowConversionError();

// Formatting.
double FiniteOrZero(double value);
float FiniteOrZeroSingle(float value);
// Fixed point with "." and no blanks.  With six decimals or more trailing
// zeros of the fraction go (and the point with an all-zero fraction) and
// decimals past the sixth are cut; with 1 to 5 decimals all of them stay.
QString FormatReal(double value, int width, int decimals);
// Nine characters with five decimals, trailing zeros removed, leading blanks kept.
QString FormatReal95(double value);
// value / 1000 rounded half up to St().QDel decimals; a negative value gives
// the text of its magnitude with a "-" in front.
QString MilliToDecimalText(qint64 thousandths);
QString MilliToDecimalText1(qint64 thousandths);   // with QDel + 1 decimals
// Digits with three implied decimals: "12.5" -> "12500", "7" -> "7000",
// "" -> "000"; a comma separates as a point does, a fourth decimal is cut.
QString DecimalTextToThousandths(const QString& text);

// From the device's energy unit to Gcal, kWh and MJ (St().EnergyUnit 1, 2, 3).
inline constexpr std::array<double, 3> EnergyFactors{0.2388, 277.777777777778, 1000.0};
int EnergyDecimals();
// 0 when EnergyUnit is not 1, 2 or 3.
double ScaleEnergy(double value);
// The empty text when EnergyUnit is not 1, 2 or 3.
QString ConvertEnergyText(const QString& text);
