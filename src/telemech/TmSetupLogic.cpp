/*
 * Converts between what the setup dialog shows and the strings and files that hold it. The grids
 * are normalised from the sensor names and then packed into letter and action strings; the last
 * eight characters of the analog string can carry two loop ranges of four digits each. Other
 * helpers join and split the EIC text, cut CSV lines into fields, and write and read the template
 * and settings lines. The functions work on their arguments and keep no state, so the order of
 * calls is up to the caller: normalise a grid before building its string.
 */
#include "telemech/TmSetupLogic.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "shell/Messages.h"
#include "telemech/TmDialogTexts.h"
#include "telemech/TmTables.h"

#include <cmath>

namespace {

// The letter of the first kind whose name equals `name`, "0" for none.
template <typename LetterOf>
QChar letterOfName(const QString& name, TextTable names, int kinds, LetterOf letterOf)
{
    // With equal names the lowest kind wins.
    for (int k = 1; k <= kinds; ++k)
        if (TmKindName(names, k) == name)
            return letterOf(k);
    return u'0';
}

template <typename LetterOf>
void normalise(TmGrid& g, TextTable names, int kinds, LetterOf letterOf)
{
    for (int r = 1; r < g.rowCount(); ++r) {
        // The name in column 2 decides; a letter already in column 1 is overwritten.
        const QChar letter = letterOfName(g.cell(r, 2), names, kinds, letterOf);
        g.setCell(r, 1, QString(letter));
        if (letter == u'0')
            g.setCell(r, 2, DittoMark);
        const QString name = g.cell(r, 2);
        // Tested again after the lookup, because an empty cell could match a kind whose name is
        // empty; such a row must still end up as "0" with ditto marks.
        if (name == DittoMark || name.isEmpty()) {
            g.setCell(r, 1, QStringLiteral("0"));
            for (int c = 2; c < g.colCount(); ++c)
                g.setCell(r, c, DittoMark);
        }
    }
}

// Index 0..3 of the last action name equal to `text`; 0 for none.
int actionIndex(const QString& text)
{
    int found = 0;
    // The loop does not stop at a match, so among equal names the highest index wins.
    for (int a = 0; a < TmAlarmActionCount; ++a)
        if (TmKindName(TmAlarmActionNames, a) == text)
            found = a;
    return found;
}

template <typename Normalise>
QString sensorString(const TmGrid& g, Normalise letterOf)
{
    QString letters, digits;
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString cell = g.cell(r, 1);
        letters += letterOf(cell.isEmpty() ? QChar(u'0') : cell.at(0));
        digits += QChar(u'0' + actionIndex(g.cell(r, 3)));
    }
    // Sixteen places for letters and sixteen for action digits, 32 characters when neither part is
    // longer; the digit of the first row then stands at index 16.
    return PadRight(u'0', letters, 16) + PadRight(u'0', digits, 16);
}

const QString kHouseholdLetters = QStringLiteral("0ABCDEF");

QString twoDigits(long v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

// A temperature range is two digits of min / 5 + 50 and two of max / 5; a
// pressure maximum four digits of max x 100.
constexpr int kTwoDigitsTop = 99;
constexpr int kFourDigitsTop = 9999;
constexpr double kDegreesStep = 5;
constexpr double kMinOffset = 50;
constexpr double kPressureScale = 100;

} // namespace

void NormaliseAnalogGrid(TmGrid& grid)
{
    normalise(grid, TmAnalogKindNames, TmAnalogKindCount, TmAnalogLetter);
}

void NormaliseDiscreteGrid(TmGrid& grid, TextTable names)
{
    normalise(grid, names, TmDiscreteKindCount, TmDiscreteLetter);
}

TmSensorStrings BuildSensorStrings(const TmGrid& analog, const TmGrid& discrete)
{
    return {sensorString(analog, [](QChar c) { return TmAnalogLetter(TmAnalogKindOf(c)); }),
            sensorString(discrete, [](QChar c) { return TmDiscreteLetter(TmDiscreteKindOf(c)); })};
}

// Looks at the first six characters and returns the first one found in the household set. "0"
// belongs to that set as item 0, so an empty place also ends the search: "RSB" gives position 3,
// item 2, but "R0A" gives position 2, item 0.
std::optional<TmHouseholdSensor> FindHouseholdSensor(const QString& discrete)
{
    for (int p = 1; p <= 6 && p <= discrete.size(); ++p) {
        const int j = int(kHouseholdLetters.indexOf(discrete.at(p - 1)));
        if (j >= 0)
            return TmHouseholdSensor{p, j};
    }
    return std::nullopt;
}

QString SetHouseholdSensor(QString discrete, int position, int item)
{
    if (position < 1 || item < 0 || item >= kHouseholdLetters.size())
        return discrete;
    // Padding to position + 16 makes the highest index written below, position + 15, exist even
    // for a short string. Position 1 writes indexes 0, 8 and 16.
    discrete = PadRight(u'0', discrete, position + 16);
    const bool none = item == 0;
    discrete[position - 1] = kHouseholdLetters.at(item);
    discrete[position + 7] = none ? u'0' : u'7';
    discrete[position + 15] = none ? u'0' : u'2';
    return discrete;
}

// Each part is cut and then padded to the same length, so the slashes stand at fixed places and
// SplitEic can cut by offset.
QString ComposeEic(const QString& inputCode, const QString& account, const QString& meterName)
{
    const auto part = [](const QString& t) { return PadRight(u' ', t.left(TmEicPartLength), TmEicPartLength); };
    return part(inputCode) + u'/' + part(account) + u'/' + part(meterName);
}

// Offsets 11 and 22 assume parts of ten characters with one separator between them; they must
// change along with TmEicPartLength. The padding blanks stay in the parts.
std::array<QString, 3> SplitEic(const QString& eic)
{
    return {eic.mid(0, TmEicPartLength), eic.mid(11, TmEicPartLength), eic.mid(22, TmEicPartLength)};
}

QString CutToLength(bool warn, const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    // The text is cut whether or not the message is shown.
    if (warn)
        ErrorBox(TmDlgText(TmDlg::LengthError) + u' ' + u'"' + QString::number(n) + u'"');
    return text.left(n);
}

// Searches analog sensors 1..6 in order and stops after two slots, since the string has room for
// two ranges; index 0 of the kinds is not used.
std::vector<TmLoopSlot> FindLoopSlots(const std::array<std::uint8_t, 17>& kinds)
{
    std::vector<TmLoopSlot> found;
    for (int n = 1; n <= 6 && found.size() < 2; ++n) {
        const QChar letter = TmAnalogLetter(kinds[std::size_t(n)]);
        // The units are written as the unit shows them: a Latin K and C.
        if (letter == u'B' || letter == u'E')
            found.push_back({n, letter, QStringLiteral("МПа")});
        else if (letter == u'H')
            found.push_back({n, letter, QStringLiteral("KПа")});
        else if (letter == u'K')
            found.push_back({n, letter, QStringLiteral("гр.C")});
    }
    return found;
}

// A temperature range of -50..150 gives -50 / 5 + 50 = 40 and 150 / 5 = 30, so "4030"; a pressure
// maximum of 1.6 gives "0160". The widths are minimums: a maximum of 500 degrees would become 100,
// a third digit that shifts everything after it, so values must stay within the bounds below.
QString EncodeLoopRange(const TmLoopSlot& slot, double min, double max)
{
    if (slot.temperature())
        return twoDigits(std::lround(min / kDegreesStep + kMinOffset)) + twoDigits(std::lround(max / kDegreesStep));
    return QStringLiteral("%1").arg(std::lround(max * kPressureScale), 4, 10, QChar(u'0'));
}

QString TmLoopBounds::text() const { return QString::number(low) + QStringLiteral("..") + QString::number(high); }

// The largest values the digits can hold: 99 x 5 = 495 degrees, or 9999 / 100 = 99.99 for
// pressure.
TmLoopBounds LoopMaxBounds(const TmLoopSlot& slot)
{
    if (slot.temperature())
        return {0, kTwoDigitsTop * kDegreesStep};
    return {0, kFourDigitsTop / kPressureScale};
}

// Two digits run from 0 to 99, which gives -250..245 degrees once the offset is taken off.
TmLoopBounds LoopMinBounds() { return {-kMinOffset * kDegreesStep, (kTwoDigitsTop - kMinOffset) * kDegreesStep}; }

// Compares only as many characters as the new string has, with the held one padded by zeros, so
// missing trailing zeros are no change. An empty new string never counts as one.
bool LoopRangesChanged(const QString& withRanges, const QString& held)
{
    const QString mine = StripSpaces(withRanges);
    return !mine.isEmpty() && mine != PadRight(u'0', StripSpaces(held), 32).left(mine.size());
}

// Reverses EncodeLoopRange: "4030" gives -50..150. Temperatures come back in steps of five
// degrees, and a pressure minimum is always 0, as it is not stored.
TmLoopRange DecodeLoopRange(const TmLoopSlot& slot, const QString& digits)
{
    const auto num = [&](int from, int n) { return digits.mid(from, n).toInt(); };
    if (slot.temperature())
        return {(num(0, 2) - kMinOffset) * kDegreesStep, num(2, 2) * kDegreesStep};
    return {0, num(0, 4) / kPressureScale};
}

QString AnalogStringWithRanges(const QString& analog, const QStringList& ranges)
{
    // Padding comes before the cut, so the ranges start at index 24 even when the analog string is
    // short.
    return PadRight(u'0', analog, 32).left(24) + ranges.join(QString());
}

// The first character that is not a space is the separator; a blank field falls back to a
// semicolon.
QChar CsvSeparator(const QString& field)
{
    for (const QChar c : field)
        if (c != u' ')
            return c;
    return u';';
}

QStringList CsvFields(const QString& line, QChar separator)
{
    // "a;b;" splits into three parts and the empty last one goes, leaving two fields. An
    // unfinished "a;b" loses its "b" by the same rule. Eight full fields with a closing separator
    // make nine parts and come back as eight.
    QStringList parts = line.split(separator);
    // The text after the last separator is a field only in the eighth place.
    if (parts.size() != 8)
        parts.removeLast();
    return parts;
}

QStringList TmwLines(const QStringList& scalars, const TmGrid& analog, const TmGrid& discrete)
{
    QStringList lines;
    for (const QString& s : scalars)
        lines << QStringLiteral("1$") + s;
    // Cells are written row by row without the header row and column 0, the same walk PutGridCells
    // makes when it puts them back.
    const auto cells = [&](const TmGrid& g, const QString& tag) {
        for (int r = 1; r < g.rowCount(); ++r)
            for (int c = 1; c < g.colCount(); ++c)
                lines << tag + g.cell(r, c);
    };
    cells(analog, QStringLiteral("2$"));
    cells(discrete, QStringLiteral("3$"));
    return lines;
}

// Lines are sorted by their first character, so the three groups may be mixed as long as each
// keeps its own order. Empty lines, unknown tags and scalars beyond TmwScalarCount are dropped.
TmwTemplate ParseTmwLines(const QStringList& lines)
{
    TmwTemplate t;
    for (const QString& raw : lines) {
        if (raw.isEmpty())
            continue;
        const QString value = CollapseSpaces(raw).mid(2);
        switch (raw.at(0).unicode()) {
        case u'1':
            if (t.scalars.size() < TmwScalarCount) {
                // Numbers and the archive mode are taken without blanks.
                const bool strip = t.scalars.size() >= TmwPulseFactor && t.scalars.size() != TmwMeterReading;
                t.scalars << (strip ? StripSpaces(value) : value);
            }
            break;
        case u'2': t.analogCells << value; break;
        case u'3': t.discreteCells << value; break;
        default: break;
        }
    }
    return t;
}

void PutGridCells(TmGrid& grid, const QStringList& cells)
{
    int row = 1, col = 1;
    for (const QString& value : cells) {
        // Surplus cells are ignored, and cells without a value keep their content. A grid without
        // a second column has no place to write to.
        if (row >= grid.rowCount() || grid.colCount() < 2)
            return;
        grid.setCell(row, col, value);
        if (++col >= grid.colCount()) {
            col = 1;
            ++row;
        }
    }
}

QStringList InitTmLines(const TmInitSettings& s)
{
    return {s.setClock ? QStringLiteral("1") : QStringLiteral("0"), s.csvSeparator, s.meterFile};
}

TmInitSettings ParseInitTmLines(const QStringList& lines, const TmInitSettings& defaults)
{
    TmInitSettings s = defaults;
    // The clock setting does not fall back on the default: with no lines at all it is off, while
    // the other two fields keep theirs.
    s.setClock = false;
    if (lines.size() > 0)
        s.setClock = StripSpaces(lines.at(0)) == u"1";
    if (lines.size() > 1)
        s.csvSeparator = StripSpaces(lines.at(1));
    if (lines.size() > 2)
        s.meterFile = lines.at(2);
    return s;
}
