/*
 * Converts between the texts of the corrector window and the value bytes of device frames, with
 * the dictionary's value type of an entry choosing the form. Encoding answers nothing for a text
 * it refuses, which differs from the empty array of types that carry no value bytes; decoding has
 * no failure result and pads short replies. WriteQuantity has to agree with the byte counts
 * EncodeParamValue produces. Some types depend on the edition, so St().Edition must be set before
 * either direction is used.
 */
#include "newcorr/ParamCodec.h"

#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/WrRdSpP.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/PageDecode.h"
#include "newcorr/ParamDict.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
// The byte count of a write is one byte: a text must leave room for the serial.
constexpr int kMaxTextChars = 250;
constexpr int kTextChars = 32;
// The device's kgf/cm2 divided by this gives MPa: 5.09858 becomes 0.5.
constexpr double KgfPerMPa = 10.19716;

// Three languages per mode, so mode m starts at index 3 * m and Tx picks the language from there.
const std::array<const char*, 18> kArchiveModes = {
    "зап._по_змін.", "зап._по_измен.", "write_by_change",
    "інтер.зап.1хв.", "интерв.зап.1мин.", "interv.write_1min.",
    "інтер.зап.2хв.", "интерв.зап.2мин.", "interv.write_2min.",
    "інтер.зап.5хв.", "интерв.зап.5мин.", "interv.write_5min.",
    "інтер.зап.10хв.", "интер.зап.10мин.", "interv.write_10min.",
    "інтер.зап.30хв.", "интер.зап.30мин.", "interv.write_30min.",
};
// The position is the device's code: code 3 means the factor 1.
const std::array<const char*, 5> kPulseFactors = {"1000", "100", "10", "1", "0.1"};

// Text as integer: blanks removed, a whole number that fits the four bytes
// written (signed or unsigned); nothing otherwise.
std::optional<QByteArray> wholeBytes(const QString& text)
{
    const QString t = StripSpaces(text);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // The range joins signed and unsigned 32-bit values, so "-1" and "4294967295" give the same
    // four bytes.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return UInt32ToBytes(quint32(v));
}

// Turns the NoChoice result of the choice encoders into the "nothing" that EncodeParamValue
// reports.
std::optional<QByteArray> choice(const QByteArray& encoded)
{
    if (encoded == NoChoice)
        return std::nullopt;
    return encoded;
}

// Pads to the 32 characters a read returns. A text of 33 grows to 34, which is also 34 bytes,
// since Windows-1251 has one byte per character.
std::optional<QByteArray> textBytes(const QString& text)
{
    if (text.size() > kMaxTextChars)
        return std::nullopt;
    QString padded = text.size() < kTextChars ? text.leftJustified(kTextChars, u' ') : text;
    // Registers are two bytes: an odd text gets one blank more.
    if (padded.size() % 2)
        padded += u' ';
    return ToCp1251(padded);
}

// Takes date and time from the window's two edit fields, not from the value text passed to
// EncodeParamValue.
std::optional<QByteArray> windowClock()
{
    const CorrView& v = CorrWin();
    const QByteArray seconds =
        DateTimeToDevSeconds(v.text(QStringLiteral("MaskEdit1")), v.text(QStringLiteral("MaskEdit2")));
    // The conversion reports a bad date through this flag, so it is read after the call.
    if (!St().DateStrOk)
        return std::nullopt;
    return seconds;
}

// The names of kinds 0..2 are tried first, with blanks ignored on both sides; otherwise the text
// must be a whole number, of which the low two bits count: "7" gives 3. DecodeParamBytes masks the
// same way.
std::optional<QByteArray> pulseSensorBytes(const QString& text)
{
    for (int kind = 0; kind < 3; ++kind)
        if (StripSpaces(text) == StripSpaces(PulseSensorText(kind)))
            return UInt32ToBytes(quint32(kind));
    const auto whole = wholeBytes(text);
    if (!whole)
        return std::nullopt;
    return UInt32ToBytes(BytesToUInt32(*whole) & 3);
}

std::optional<QByteArray> pulseOutBytes(const QString& text)
{
    for (int mode = 0; mode <= 5; ++mode)
        if (StripSpaces(text) == StripSpaces(PulseOutText(mode)))
            return UInt32ToBytes(quint32(mode));
    // A typed number is not limited to the known modes; PulseOutText shows one above 5 as mode 0.
    return wholeBytes(text);
}

// An unknown code gives an empty text in edition 8 (above 6) and the first mode in the others
// (above 5). Code 3 there reads from index 9.
QString archiveModeText(std::uint32_t v)
{
    if (St().Edition == 8)
        return v <= 6 ? WriteIntervalFullText(int(v)) : QString();
    return Tx(kArchiveModes, (v <= 5 ? int(v) : 0) * 3);
}

QString valveStateText(bool open)
{
    return Tx(std::array<const char*, 6>{"клапан закритий", "клапан закрыт", "valve closed", "клапан відкритий",
                                         "клапан открыт", "valve open"},
              open ? 3 : 0);
}

// Whole minutes are kept and the seconds dropped: 119 becomes minute 1. The cuts expect a
// ten-character date, one separator and a five-character time.
void splitDateTime(DecodedParam& d, std::uint32_t seconds)
{
    d.text = DevMinutesToDateTimeText(UInt32ToBytes(seconds / 60));
    d.dateText = d.text.left(10);
    d.timeText = d.text.mid(11, 5);
}
} // namespace

// An entry outside the dictionary has type 0 and ends in the default branch, so it encodes to
// nothing.
std::optional<QByteArray> EncodeParamValue(int n, const QString& valueText)
{
    const int edition = St().Edition;
    switch (ParamValueType(n)) {
    case 1: case 2: case 16: case 19: case 23:
        return wholeBytes(valueText);
    case 3: {
        bool ok = false;
        const qint64 v = StripSpaces(valueText).toLongLong(&ok);
        return ok ? std::optional<QByteArray>(Int64ToBytes(v)) : std::nullopt;
    }
    case 4: {
        const std::optional<double> v = TypedNumber(valueText);
        // Converting a double beyond the float range is undefined in C++, so such values are
        // refused before the cast.
        if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
            return std::nullopt;
        return SingleToBytes(float(*v));
    }
    case 5: return textBytes(valueText);
    case 6: return choice(EncodeOnOffChoice(valueText));
    case 7: return choice(EncodeMethodChoice(valueText));
    // Only the first two characters count, so a choice text may carry words after its number; "07"
    // gives the bytes 7, 0, 0, 0.
    case 8: {
        bool ok = false;
        const int v = StripSpaces(valueText.left(2)).toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return std::nullopt;
        return QByteArray(1, char(v)) + QByteArray(3, '\0');
    }
    case 9: return windowClock();
    case 10:
        return choice(edition == 8 ? EncodeFullWriteIntervalChoice(valueText) : EncodeWriteIntervalChoice(valueText));
    case 11: return choice(EncodeSpeedChoice(valueText));
    case 12: return choice(EncodePressureUnitChoice(valueText));
    case 13: return choice(EncodeHeatUnitChoice(valueText));
    case 14: return choice(EncodePulseFactorChoice(valueText));
    case 15: {
        const QString t = StripSpaces(valueText);
        // The text is checked as a number before it is turned into thousandths; "1.5" goes out as
        // 1500 in eight bytes.
        if (!TypedNumber(t) || t.startsWith(u'-'))
            return std::nullopt;
        return Int64ToBytes(StrToInt64Def0(DecimalTextToThousandths(t)));
    }
    // Types 17 and 18 mean different things by edition; DecodeParamBytes has the same branches,
    // and the two must change together.
    case 17:
        if (edition == 3)
            return MeterMakerCode(valueText);
        if (edition == 5)
            return wholeBytes(valueText);
        return pulseSensorBytes(valueText);
    case 18:
        if (edition == 3)
            return ConsumerCategoryCode(valueText);
        return pulseOutBytes(valueText);
    // An empty array is a success without value bytes, unlike nullopt.
    case 20: case 21: return QByteArray();
    // Any text other than the Russian name counts as Ukrainian.
    case 22: return UInt32ToBytes(valueText == RussianLanguageName() ? 0 : 1);
    default: return std::nullopt;
    }
}

// Two bytes per register plus two registers of serial: eight value bytes give 6, four give 4, and
// a 34-byte text gives 34 / 2 + 2 = 19.
int WriteQuantity(int n, int valueBytes)
{
    switch (ParamValueType(n)) {
    case 3: case 15: return 6;
    case 5: return valueBytes / 2 + 2;
    default: return 4;
    }
}

// Type 19 differs by direction: eight bytes are read, while a write carries four.
int ReadValueSize(int n)
{
    switch (ParamValueType(n)) {
    case 3: case 15: case 19: return 8;
    case 5: return kTextChars;
    default: return 4;
    }
}

DecodedParam DecodeParamBytes(int n, const QByteArray& value)
{
    // Eight bytes cover the widest number read below. Type 5 uses the unpadded value, so its text
    // gains no NULs.
    const QByteArray v = value.size() < 8 ? value.leftJustified(8, '\0') : value;
    const std::uint32_t word = BytesToUInt32(v);
    DecodedParam d;
    d.raw = word;
    const int edition = St().Edition;
    // Marks the types whose raw code the window can use as a selection; types 14, 17, 18 and 22
    // leave the flag false.
    const auto asChoice = [&d](const QString& text) {
        d.choice = true;
        d.text = text;
    };
    switch (ParamValueType(n)) {
    case 1: case 2: d.text = QString::number(word); break;
    case 3: d.text = QString::number(BytesToInt64(v)); break;
    case 4: {
        double x = BytesToSingle(v);
        // Only the pressure entries are converted, and only while the window counts in MPa; then
        // the dictionary's decimals apply.
        if (IsPressureEntry(n) && PressUnitIsMPa())
            x /= KgfPerMPa;
        d.text = FormatReal(x, 9, DictDecimals(n));
        break;
    }
    case 5: d.text = FromCp1251(value); break;
    case 6: d.text = OnOffName(word != 0); break;
    case 7: asChoice(MethodText(int(word))); break;
    case 8: asChoice(QString::number(word)); break;
    case 9: case 21: splitDateTime(d, word); break;
    case 10: asChoice(WriteIntervalText(int(word))); break;
    case 11: asChoice(SpeedText(int(word))); break;
    case 12: asChoice(PressUnitName(word != 0)); break;
    case 13: asChoice(HeatUnitName(word != 0)); break;
    // A code above 4 has no factor and gives an empty text.
    case 14: d.text = word < kPulseFactors.size() ? QString::fromLatin1(kPulseFactors[word]) : QString(); break;
    case 15: d.text = MilliToDecimalText(BytesToInt64(v)); break;
    case 16: d.text = QString::number(std::uint8_t(v.at(0))); break;
    case 17:
        if (edition == 3)
            d.text = MeterMakerText(int(word));
        else if (edition == 5)
            d.text = MeterOutputText(int(word));
        else
            d.text = PulseSensorText(int(word & 3));
        break;
    case 18: d.text = edition == 3 ? ConsumerCategoryText(int(word)) : PulseOutText(int(word)); break;
    // Only the lowest bit tells the state; the other bits are ignored.
    case 19: d.text = valveStateText(word & 1); break;
    case 20: d.text = FormatReal(BytesToSingle(v), 9, 5); break;
    case 22: d.text = word == 0 ? RussianLanguageName() : UkrainianLanguageName(); break;
    case 23: d.text = archiveModeText(word); break;
    default: break;
    }
    return d;
}
