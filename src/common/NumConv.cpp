/*
 * Converts between raw device bytes, integers in a chosen base and number texts, and formats
 * values for display. The integer readers are built on readLE and the writers on writeLE, while
 * floats pass through FiniteOrZeroSingle in both directions. Typed real numbers go through
 * quietReal, which only sets a flag; checkedReal turns that flag into the message. Display texts
 * run through fixedText and then trimFraction. Language, decimals and energy unit are read from
 * St() on each call, so a changed setting acts at once.
 */
#include "common/NumConv.h"

#include "common/StrUtil.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace {

// Works from the highest byte down. A position outside the array still shifts the value but adds
// nothing, so the bytes 34 12 read as a word give 0x1234, and a lone 34 gives 0x0034.
quint64 readLE(const QByteArray& bytes, qsizetype at, int n)
{
    quint64 v = 0;
    for (int k = n - 1; k >= 0; --k) {
        const qsizetype i = at + k;
        v <<= 8;
        if (i >= 0 && i < bytes.size())
            v |= static_cast<quint8>(bytes[i]);
    }
    return v;
}

// Stores the low n bytes, lowest first, and drops the rest: 0x1234 with n = 2 becomes 34 12.
QByteArray writeLE(quint64 v, int n)
{
    QByteArray out(n, '\0');
    for (int k = 0; k < n; ++k, v >>= 8)
        out[k] = static_cast<char>(v & 0xFF);
    return out;
}

float singleFromBits(quint32 bits) { return FiniteOrZeroSingle(std::bit_cast<float>(bits)); }

// Value of c as a digit of base (letters in either case), or -1.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'A' && u <= u'Z')
        d = u - u'A' + 10;
    else if (u >= u'a' && u <= u'z')
        d = u - u'a' + 10;
    return d < base ? d : -1;
}

bool baseOk(int base) { return base >= 2 && base <= 36; }

// One byte from one or two hexadecimal digits; 0 when any is not one.
char hexByte(QStringView digits)
{
    int v = 0;
    for (QChar c : digits) {
        const int d = digitValue(c, 16);
        if (d < 0)
            return 0;
        v = v * 16 + d;
    }
    return static_cast<char>(v);
}

// The last mid() may return a single character, which hexByte reads as a low digit: "ABC" gives AB
// 0C with keepOddLast, and AB alone without it.
QByteArray hexToBytes(const QString& text, bool keepOddLast)
{
    QByteArray out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < n || (keepOddLast && i < n); i += 2)
        out += hexByte(QStringView(text).mid(i, 2));
    return out;
}

bool onlyChars(const QString& text, QStringView allowed)
{
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

// The platform's locale-independent conversion as the program expects it:
// leading blanks are skipped, anything after the number (a trailing blank
// too) is an error, and so is a value that the target type cannot hold.
std::optional<double> convertReal(const QString& text, bool single)
{
    QStringView v(text);
    while (!v.isEmpty() && v.front() == u' ')
        v = v.mid(1);
    if (v.isEmpty() || v.back() == u' ')
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    // The single test catches values such as 1E39, which fit a double but not a float.
    if (!ok || !std::isfinite(d) || (single && !std::isfinite(static_cast<float>(d))))
        return std::nullopt;
    return d;
}

// A text refused by IsRealText leaves the flag clear, so "1e5" with its small letter gives 0
// quietly. "5 " passes that check, which ignores blanks, and is then refused by convertReal, which
// sets the flag.
double quietReal(const QString& text, bool single, bool* error)
{
    *error = false;
    if (text.isEmpty()) {
        *error = true;
        return 0;
    }
    if (!IsRealText(text))
        return 0;
    const auto v = convertReal(text, single);
    if (!v) {
        *error = true;
        return 0;
    }
    return *v;
}

double checkedReal(const QString& text, bool single)
{
    bool error = false;
    const double v = quietReal(text, single, &error);
    if (error)
        ShowConversionError();
    return v;
}

// Right-aligned fixed point; a value that rounds to zero shows no minus sign.
QString fixedText(double value, int width, int decimals)
{
    QString s = QString::number(FiniteOrZero(value), 'f', std::max(decimals, 0));
    // A text without any digit from 1 to 9 is zero: -0.001 with two decimals comes out as "-0.00"
    // and loses its sign here.
    if (s.startsWith(u'-') && std::none_of(s.begin(), s.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        s.remove(0, 1);
    return s.rightJustified(width, u' ');
}

// Looks at the point and `window` positions after it; a position past the end
// counts as a non-zero digit, so short fractions stay whole.
QString trimFraction(QString s, int window)
{
    const qsizetype p = s.indexOf(u'.');
    if (p < 0)
        return s;
    // last ends on the final position to keep. With window 6, "1.500000" becomes "1.5" and
    // "2.000000" becomes "2", while "1.50" stays whole because the positions past its end move
    // last beyond the text.
    qsizetype last = p;
    for (qsizetype pos = p + 1; pos <= p + window; ++pos)
        if (pos >= s.size() || s[pos] != u'0')
            last = pos;
    s.truncate(last == p ? p : last + 1);
    return s;
}

QString milliText(qint64 thousandths, int decimals)
{
    // Past six decimals FormatReal cuts the fraction anyway, so the text is the
    // same; the cap keeps the integer scale small.
    const int d = std::clamp(decimals, 0, 6);
    const bool negative = thousandths < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the lowest qint64, whose
    // positive value does not fit the signed type.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(thousandths)
                                       : static_cast<quint64>(thousandths);
    quint64 whole = magnitude / 1000;
    const quint64 rest = magnitude % 1000;
    quint64 scale = 1;
    for (int k = 0; k < d; ++k)
        scale *= 10;
    // Half up in integers, so 0.345 never turns into 0.34 through binary fractions.
    quint64 units = (rest * scale + 500) / 1000;
    // Rounding can fill the fraction: 1999 with two decimals gives (99900 + 500) / 1000 = 100
    // units, which must carry to make 2.00.
    if (units == scale) {
        ++whole;
        units = 0;
    }
    // units is below scale here, so the text starts with a single "0" that mid(1) drops: 35 of 100
    // gives ".35", and zero decimals give nothing.
    const QString fraction = FormatReal(double(units) / double(scale), 1, d).mid(1);
    const QString sign = (negative && (whole || units)) ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + fraction;
}

// Must hold before EnergyUnit - 1 is used as an index into the three EnergyFactors.
bool energyUnitKnown() { return St().EnergyUnit >= 1 && St().EnergyUnit <= 3; }

} // namespace

quint16 BytesToWord(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint16>(readLE(bytes, at, 2));
}

qint16 BytesToSmallInt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<qint16>(BytesToWord(bytes, at));
}

quint32 BytesToUInt32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint32>(readLE(bytes, at, 4));
}

qint64 BytesToInt64(const QByteArray& bytes, qsizetype at)
{
    return static_cast<qint64>(readLE(bytes, at, 8));
}

float BytesToSingle(const QByteArray& bytes, qsizetype at) { return singleFromBits(BytesToUInt32(bytes, at)); }

float PtrToSingle(const void* p) { return singleFromBits(qFromLittleEndian<quint32>(p)); }

QByteArray Int16ToBytes(quint16 value) { return writeLE(value, 2); }

QByteArray Int16ToBytesBE(quint16 value)
{
    QByteArray out = writeLE(value, 2);
    std::swap(out[0], out[1]);
    return out;
}

QByteArray UInt32ToBytes(quint32 value) { return writeLE(value, 4); }

QByteArray Int64ToBytes(qint64 value) { return writeLE(static_cast<quint64>(value), 8); }

QByteArray SingleToBytes(float value)
{
    return UInt32ToBytes(std::bit_cast<quint32>(FiniteOrZeroSingle(value)));
}

// The cast to unsigned comes first because IntToBaseStr refuses negative values; -1 thus gives
// FFFFFFFF.
QString IntToHexDigits(qint32 value, int digits)
{
    return PadLeft(u'0', IntToBaseStr(static_cast<quint32>(value), 0, 16), digits);
}

qint32 HexToIntDef0(const QString& text)
{
    // The "$" goes before the whole text, so a sign or leading blank is accepted only when the
    // text has its own "$": "-$1F" gives -31, but "-1F" becomes "$-1F" and gives 0.
    const QString s = text.contains(u'$') ? text : u'$' + text;
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    if (i >= s.size() || s[i++] != u'$' || i >= s.size())
        return 0;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], 16);
        if (d < 0)
            return 0;
        v = v * 16 + quint64(d);
        // Testing after each digit keeps v from overflowing however long the text is, and lets
        // leading zeros pass.
        if (v > 0xFFFFFFFFu)
            return 0;
    }
    const quint32 u = static_cast<quint32>(v);
    return static_cast<qint32>(negative ? 0u - u : u);
}

QString IntToBaseStr(qint64 value, int width, int base)
{
    if (value < 0 || !baseOk(base))
        return QString();
    static const QString kAll = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString s;
    // The body runs at least once, so that 0 gives "0" and not an empty text.
    do {
        s.prepend(kAll[value % base]);
        value /= base;
    } while (value > 0);
    return PadLeft(u'0', s, width);
}

qint32 BaseStrToInt(const QString& text, int base)
{
    if (!baseOk(base))
        return 0;
    // Unsigned, so that a long text wraps in a defined way. "1F" in base 16 goes 1, then 1 * 16 +
    // 15 = 31.
    quint32 sum = 0;
    for (QChar c : text) {
        const int d = digitValue(c, base);
        if (d < 0)
            return 0;
        sum = sum * static_cast<quint32>(base) + static_cast<quint32>(d);
    }
    return static_cast<qint32>(sum);
}

QByteArray HexTextToBytes(const QString& text) { return hexToBytes(StripSpaces(text), true); }

QByteArray HexPairsToBytes(const QString& text) { return hexToBytes(text, false); }

QString BytesToHexDump(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) + u' ';
}

bool IsIntText(const QString& text)
{
    const QString s = StripSpaces(text);
    return !s.isEmpty() && onlyChars(s, QStringView(u"-0123456789"));
}

bool IsHexText(const QString& text)
{
    const QString s = StripSpaces(text);
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return digitValue(c, 16) >= 0; });
}

bool HasNumberChars(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return !QStringView(u"-+.E").contains(c); });
}

bool IsRealText(const QString& text)
{
    const QString s = StripSpaces(text);
    // HasNumberChars alone accepts any other letter; together with onlyChars it demands at least
    // one digit, so "-" and "E" fail.
    return !s.isEmpty() && HasNumberChars(s) && onlyChars(s, QStringView(u"+-.E0123456789"));
}

bool CheckRealText(const QString& text)
{
    if (text.isEmpty()) {
        ShowConversionError();
        return false;
    }
    return IsRealText(text);
}

qint64 StrToInt64Def0(const QString& text)
{
    if (!IsIntText(text))
        return 0;
    bool ok = false;
    // IsIntText looks at the characters only, so "1-2" reaches this point; ok refuses it, as it
    // does a value beyond 64 bits.
    const qint64 v = StripSpaces(text).toLongLong(&ok, 10);
    return ok ? v : 0;
}

QString Int64ToText(qint64 value) { return QString::number(value); }

float StrToRealChecked(const QString& text) { return static_cast<float>(checkedReal(text, true)); }

double StrToDoubleChecked(const QString& text) { return checkedReal(text, false); }

double StrToDoubleQuiet(const QString& text, bool* conversionError) { return quietReal(text, false, conversionError); }

double TextToDouble(const QString& text) { return StrToDoubleChecked(text); }

void ShowConversionError()
{
    static const char* const kText[3] = {"ПОМИЛКА ПЕРЕТВОРЕННЯ", "ОШИБКА ПРЕОБРАЗОВАНИЯ",
                                         "Conversion error"};
    const int lang = St().LanguageIndex;
    const int k = (lang >= 1 && lang <= 3) ? lang - 1 : 0;
    ReportError(QString::fromUtf8(kText[k]) + QStringLiteral(" \"Str->Real\""));
}

double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

float FiniteOrZeroSingle(float value) { return std::isfinite(value) ? value : 0.0f; }

QString FormatReal(double value, int width, int decimals)
{
    // Stripping also removes the padding that width added, so width does not show in the result.
    return StripSpaces(trimFraction(fixedText(value, width, decimals), 6));
}

QString FormatReal95(double value) { return trimFraction(fixedText(value, 9, 5), 5); }

QString MilliToDecimalText(qint64 thousandths) { return milliText(thousandths, St().QDel); }

QString MilliToDecimalText1(qint64 thousandths) { return milliText(thousandths, St().QDel + 1); }

QString DecimalTextToThousandths(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("000");
    // Digits are collected without the separator, and left counts the decimals still owed: "12.5"
    // collects "125" with two left, which become zeros.
    QString digits;
    bool fraction = false;
    int left = 3;
    for (const QChar c : text) {
        if (!c.isDigit()) {
            fraction = true;
            continue;
        }
        if (fraction && left == 0)
            break;
        digits += c;
        if (fraction)
            --left;
    }
    return digits + QString(left, u'0');
}

int EnergyDecimals()
{
    switch (St().EnergyUnit) {
    case 2: return 2;
    case 3: return 1;
    default: return 4;
    }
}

double ScaleEnergy(double value)
{
    return energyUnitKnown() ? value * EnergyFactors[St().EnergyUnit - 1] : 0.0;
}

QString ConvertEnergyText(const QString& text)
{
    // Tested before the text is converted, so an unknown unit shows no conversion error. With unit
    // 1, "10" gives 10 * 0.2388 and the text "2.3880".
    if (!energyUnitKnown())
        return QString();
    return FormatReal(ScaleEnergy(TextToDouble(text)), 9, EnergyDecimals());
}
