/*
 * Supplies the data and rules behind the graphs: which table fields a graph kind can draw, how
 * times become x positions, how ranges and legends are worked out, and which colours are used. A
 * kind and slot lead through a small table to the field, decimals, name and colour slot. Settings
 * live in one shared object returned by Graphs(); the Load functions fill it from text files, the
 * Save functions write it back, and the colour getters read it. Colours are saved as positions in
 * a fixed list, so the order of that list is part of the file format.
 */
#include "reports/GraphModel.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "database/TableKinds.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

namespace {

// {field, decimals, name index, colour slot} per slot; a zero field ends a kind.
using KindTable = std::array<GraphParam, GraphParamSlots + 1>;

// Slot 0 is a blank entry, so slots count from 1, and entries not given at the end are zero. Slot
// 5 here reads field 13 with 4 decimals, under name 5 ("P") and colour slot 5.
constexpr KindTable kHourly = {{{},
                                {9, 1, 1, 1}, {10, 1, 2, 2}, {11, 1, 3, 3}, {12, 1, 4, 4}, {13, 4, 5, 5},
                                {14, 2, 6, 6}, {15, 5, 7, 7}, {16, 5, 8, 8}, {19, 1, 11, 11}, {20, 1, 12, 12}}};
// The same slot can mean different things in different kinds: slot 9 is "Vобщ" here but "Vсум.раб"
// in the hourly table. The name index, not the slot, identifies the quantity.
constexpr KindTable kDayMonth = {{{},
                                  {9, 1, 1, 1}, {10, 1, 2, 2}, {11, 1, 3, 3}, {12, 1, 4, 4}, {13, 4, 5, 5},
                                  {14, 2, 6, 6}, {15, 5, 7, 7}, {16, 5, 8, 8}, {17, 1, 9, 9}, {21, 1, 11, 11},
                                  {22, 1, 12, 12}}};
constexpr KindTable kOper = {{{}, {9, 4, 5, 5}, {10, 2, 6, 6}, {11, 4, 8, 8}, {12, 3, 10, 10}, {13, 1, 9, 9}}};
constexpr KindTable kMoment = {{{},
                                {6, 4, 5, 5}, {7, 2, 6, 6}, {8, 4, 8, 7}, {9, 4, 7, 8}, {10, 3, 10, 10},
                                {11, 3, 13, 13}, {12, 1, 14, 14}}};

const char* const kParamNames[GraphParamSlots + 1] = {
    "", "Vраб", "Vстанд", "Vавр", "Vст.авр", "P", "T(град.С)", "Ксжим", "Ккорр",
    "Vобщ", "Q раб.", "Vсум.раб", "Vсум.ст.", "Q стд.", "Батарея"};

const char* const kGroupNames[GroupGraphParams + 1] = {"", "Vраб", "Vстд", "Vавр", "Vстд.авр", "Vсум.раб",
                                                       "Vсум.ст."};

// An unknown kind gives null, which GraphParamOf turns into an empty parameter.
const KindTable* kindTable(int kind)
{
    switch (kind) {
    case GraphKind::Hourly: return &kHourly;
    case GraphKind::Daily:
    case GraphKind::Monthly: return &kDayMonth;
    case GraphKind::Oper: return &kOper;
    case GraphKind::Moment: return &kMoment;
    default: return nullptr;
    }
}

struct NamedColour {
    QRgb rgb;
    Tri name;
};
// Positions in this list are what the colours file stores and what kDefaultIndex refers to.
// Inserting or moving an entry changes the meaning of saved files, and also shifts the palette
// colours that follow.
constexpr NamedColour kNamedColours[] = {
    {0x000000, {"Чорний", "Черный", "Black"}},          {0x800000, {"Бордовий", "Бордовый", "Maroon"}},
    {0x008000, {"Зелений", "Зеленый", "Green"}},        {0x808000, {"Оливковий", "Оливковый", "Olive"}},
    {0x000080, {"Темно-синій", "Темно-синий", "Navy"}}, {0x800080, {"Пурпурний", "Пурпурный", "Purple"}},
    {0x008080, {"Бірюзовий", "Бирюзовый", "Teal"}},     {0x808080, {"Сірий", "Серый", "Gray"}},
    {0xC0C0C0, {"Сріблястий", "Серебристый", "Silver"}}, {0xFF0000, {"Червоний", "Красный", "Red"}},
    {0x00FF00, {"Лайм", "Лайм", "Lime"}},               {0xFFFF00, {"Жовтий", "Желтый", "Yellow"}},
    {0x0000FF, {"Синій", "Синий", "Blue"}},             {0xFF00FF, {"Фуксія", "Фуксия", "Fuchsia"}},
    {0x00FFFF, {"Блакитний", "Голубой", "Aqua"}},       {0xFFFFFF, {"Білий", "Белый", "White"}},
    {0xC0DCC0, {"Грошовий зелений", "Денежный зеленый", "Money green"}},
    {0xA6CAF0, {"Небесний", "Небесный", "Sky blue"}},
    {0xFFFBF0, {"Кремовий", "Кремовый", "Cream"}},
    {0xA4A0A0, {"Середній сірий", "Средний серый", "Medium gray"}},
};
constexpr int kNamedCount = int(std::size(kNamedColours));

// The desktop palette's roles that follow the named colours, in this fixed order.
struct SystemColour {
    // The role is stored instead of a colour, so the colour is taken from the desktop palette
    // whenever it is asked for.
    QPalette::ColorRole role;
    Tri name;
};
const SystemColour kSystemColours[] = {
    {QPalette::Window, {"Фон вікна", "Фон окна", "Window"}},
    {QPalette::WindowText, {"Текст вікна", "Текст окна", "Window text"}},
    {QPalette::Base, {"Фон поля", "Фон поля", "Field"}},
    {QPalette::AlternateBase, {"Другий фон поля", "Второй фон поля", "Alternate field"}},
    {QPalette::Text, {"Текст поля", "Текст поля", "Field text"}},
    {QPalette::Button, {"Кнопка", "Кнопка", "Button"}},
    {QPalette::ButtonText, {"Текст кнопки", "Текст кнопки", "Button text"}},
    {QPalette::Light, {"Світла рамка", "Светлая рамка", "Light edge"}},
    {QPalette::Midlight, {"Напівсвітла рамка", "Полусветлая рамка", "Midlight edge"}},
    {QPalette::Mid, {"Середня рамка", "Средняя рамка", "Mid edge"}},
    {QPalette::Dark, {"Темна рамка", "Темная рамка", "Dark edge"}},
    {QPalette::Shadow, {"Тінь", "Тень", "Shadow"}},
    {QPalette::Highlight, {"Виділення", "Выделение", "Highlight"}},
    {QPalette::HighlightedText, {"Виділений текст", "Выделенный текст", "Highlighted text"}},
    {QPalette::ToolTipBase, {"Фон підказки", "Фон подсказки", "Tooltip"}},
    {QPalette::ToolTipText, {"Текст підказки", "Текст подсказки", "Tooltip text"}},
    {QPalette::Link, {"Посилання", "Ссылка", "Link"}},
    {QPalette::BrightText, {"Яскравий текст", "Яркий текст", "Bright text"}},
};
constexpr int kSystemCount = int(std::size(kSystemColours));

// Fuchsia, aqua, navy, yellow, blue, red, purple, lime, green, teal, maroon, olive, maroon, olive.
constexpr std::array<int, GraphParamSlots + 1> kDefaultIndex = {0, 13, 14, 4, 11, 12, 9, 5, 10, 2, 6, 1, 3, 1, 3};

// A static inside the function is created on first use, so the source can be set from other
// start-up code regardless of initialisation order.
GroupSlotSource& groupSource()
{
    static GroupSlotSource source;
    return source;
}

QString path(const char* rel) { return ProgramPath(QString::fromLatin1(rel)); }

// A settings line as a number: blanks removed; not an integer gives 0.
int lineInt(const QString& line)
{
    bool ok = false;
    const int v = StripSpaces(line).toInt(&ok);
    return ok ? v : 0;
}

bool writeOrReport(const char* rel, const QStringList& lines)
{
    // The folder is created first, so the very first save works. On failure the user has already
    // seen a message with the full path when false comes back, so callers need not show another.
    const QString file = path(rel);
    if (QDir().mkpath(QFileInfo(file).path()) && WriteTextLines(file, lines))
        return true;
    ErrorBox(Ui({"Помилка запису файлу ", "Ошибка записи файла ", "File write error "}) + u'"' + file + u'"');
    return false;
}

} // namespace

// A slot outside the range gives the same empty parameter, with field 0, as an unused slot.
GraphParam GraphParamOf(int kind, int slot)
{
    const KindTable* t = kindTable(kind);
    if (!t || slot < 1 || slot > GraphParamSlots)
        return {};
    return (*t)[std::size_t(slot)];
}

// Counts up to the first zero field, so a kind's parameters must be listed without a gap. Hourly
// gives 10, Oper 5, and an unknown kind 0.
int GraphParamCount(int kind)
{
    int n = 0;
    while (n < GraphParamSlots && GraphParamOf(kind, n + 1).field)
        ++n;
    return n;
}

// Takes the name index of a GraphParam, not its slot.
QString GraphParamNameAt(int nameIndex)
{
    if (nameIndex < 1 || nameIndex > GraphParamSlots)
        return {};
    return QString::fromUtf8(kParamNames[nameIndex]);
}

// Hourly is the fallback here and in the two field functions below, whereas an unknown kind has no
// parameters at all in GraphParamOf.
int GraphTableKind(int graphKind)
{
    switch (graphKind) {
    case GraphKind::Daily: return Kind::Day;
    case GraphKind::Monthly: return Kind::Mon;
    case GraphKind::Oper: return Kind::Oper;
    case GraphKind::Moment: return Kind::Meas;
    default: return Kind::Hour;
    }
}

// Differs from GraphTimeField only for the daily and monthly kinds, with field 7 here and field 20
// there; the others use one field for both.
int GraphPeriodField(int graphKind)
{
    switch (graphKind) {
    case GraphKind::Daily:
    case GraphKind::Monthly: return 7;
    case GraphKind::Oper: return 14;
    case GraphKind::Moment: return 5;
    default: return 18;
    }
}

int GraphTimeField(int graphKind)
{
    switch (graphKind) {
    case GraphKind::Daily:
    case GraphKind::Monthly: return 20;
    case GraphKind::Oper: return 14;
    case GraphKind::Moment: return 5;
    default: return 18;
    }
}

// True for just those kinds whose period field is 7.
bool GraphPeriodByDate(int graphKind) { return graphKind == GraphKind::Daily || graphKind == GraphKind::Monthly; }

// ---- minimum, maximum, percent -------------------------------------------------

void ClearGraphMinMax(GraphMinMaxTable& t) { t.fill(GraphExtreme{}); }

// The first value sets both ends, so whatever the entry held before does not enter the range. The
// comparisons are strict, so when an extreme value occurs again the x of its first occurrence
// stays.
void UpdateMinMax(GraphExtreme& e, double value, double x)
{
    if (e.unseen) {
        e = {value, value, x, x, false};
        return;
    }
    if (value < e.min) {
        e.min = value;
        e.minAt = x;
    }
    if (value > e.max) {
        e.max = value;
        e.maxAt = x;
    }
}

// Places y between the minimum at 0 and the maximum at 100: with a range of 20 to 60, y = 30 gives
// 100 - 30 * 100 / 40 = 25. A flat series would divide by zero and gets 0 instead.
double PercentOfRange(const GraphExtreme& e, double y)
{
    if (e.max == e.min)
        return 0;
    return 100 - (e.max - y) * 100 / (e.max - e.min);
}

// ---- X values --------------------------------------------------------------------

double NaiveX(const QDateTime& naive) { return NaiveX(naive.date(), naive.time()); }

// Milliseconds of the clock time read as if it were UTC. Local time would skip or repeat an hour
// when the clocks change, and the points would no longer be evenly spaced. An invalid date gives
// 0, an invalid time counts as midnight.
double NaiveX(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return 0;
    return double(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
}

// Reads x back as UTC to match NaiveX; any other time zone would shift the shown hour. Seconds are
// dropped.
QString NaiveXText(double x)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(x), Qt::UTC).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Picks the smallest step that divides the range into at most `count` parts. For 24 hours and a
// count of 8, two hours would give 12 parts, so the step is three hours.
std::vector<std::pair<double, QString>> TimeAxisTicks(double from, double to, int count)
{
    constexpr double minute = 60 * 1000.0;
    static constexpr int steps[] = {1, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2 * 1440, 7 * 1440, 14 * 1440,
                                    30 * 1440, 91 * 1440, 182 * 1440, 365 * 1440};
    // The longest step, 365 days, stays in force when even it gives more than `count` parts.
    double step = steps[std::size(steps) - 1] * minute;
    for (int m : steps)
        if ((to - from) / (m * minute) <= count) {
            step = m * minute;
            break;
        }
    std::vector<std::pair<double, QString>> ticks;
    // Rounding up to a multiple of the step puts three-hour ticks at 00:00, 03:00 and so on, not
    // at odd minutes after `from`. The size limit, 18 ticks for a count of 8, keeps a very long
    // range from filling the list.
    for (double x = std::ceil(from / step) * step; x <= to && ticks.size() < std::size_t(count) * 2 + 2; x += step)
        ticks.emplace_back(x, NaiveXText(x));
    // A short range may contain no multiple of the step; its start is then labelled, so the axis
    // has at least one tick.
    if (ticks.empty())
        ticks.emplace_back(from, NaiveXText(from));
    return ticks;
}

// Accepts the date as dd.MM.yyyy or yyyy-MM-dd, followed by a blank or "T" and a time with or
// without seconds. A missing time means midnight, but a time that cannot be read makes the whole
// text count as unreadable, and the answer is 0, as for an empty text.
double DateTimeTextX(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const QString date = t.section(QRegularExpression(QStringLiteral("[ T]")), 0, 0);
    const QString time = t.section(QRegularExpression(QStringLiteral("[ T]")), 1, 1);
    QDate d = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    QTime tm(0, 0);
    if (!time.isEmpty()) {
        tm = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(time, QStringLiteral("HH:mm"));
    }
    if (!d.isValid() || !tm.isValid())
        return 0;
    return NaiveX(d, tm);
}

// ---- legend --------------------------------------------------------------------

QString LinePatternText(int k, bool solid)
{
    // With all lines drawn solid there is no pattern to explain, so the legend leaves it blank.
    if (solid)
        return {};
    switch (k) {
    case 2: return QStringLiteral(" _ _ _ _ _ _ _ _");
    case 3: return QStringLiteral(" ___ _ ___ _ ___");
    case 4: return QStringLiteral(" ___ _ _ ___ _ _");
    case 5: return QStringLiteral(" ___ ___ ___ ___");
    default: return QStringLiteral(" _______________");
    }
}

QString GraphLegendHead(bool percent)
{
    // The columns must keep the widths 10, 30 and 30 that GraphLegendLine gives its cells, or the
    // heading no longer stands above them.
    QString line = QStringLiteral("|имя       |min                           |max                           |");
    if (percent)
        line += QStringLiteral("% ");
    return line;
}

QString GraphLegendLine(const QString& name, const GraphExtreme& e, int decimals, bool percent,
                        const QString& pattern)
{
    // The time takes 16 characters, the separator 3 and the number 9, together 28, which fits the
    // cell of 30.
    const auto cell = [decimals](double at, double v) {
        return NaiveXText(at) + QStringLiteral(" * ") + FormatReal(v, 9, decimals);
    };
    // The value of one percent, which lets a reader turn the percent axis back into units: a range
    // of 20 to 60 gives 0.4.
    const QString step = percent ? FormatReal((e.max - e.min) / 100, 9, 5) : QString();
    return TableCell(name, 10) + TableCell(cell(e.minAt, e.min), 30) + TableCell(cell(e.maxAt, e.max), 30)
         + u'|' + step + pattern;
}

// Up to two lines fit into the base height of 63. From the third on, 14 is added for every line,
// the first two included, so three lines give 105.
int SetLegendHeight(int paramLines) { return paramLines <= 2 ? 63 : 14 * paramLines + 63; }

// ---- flow graph ------------------------------------------------------------------

double FlowCodeValue(QChar c)
{
    // Each code lies in the middle of its band on an axis where 0 is Q = 0, 1 is Qmin, 2 is Qперех
    // and 3 is Qmax. A flow between Qmin and Qперех, "o", is therefore drawn at 1.5.
    switch (c.unicode()) {
    case u'.': return 0.5;
    case u'o': return 1.5;
    case u'O': return 2.5;
    default: return 0;   // "x" (Q = 0) and anything unknown
    }
}

// The codes are the twelve characters at positions 4 to 15. A shorter text gives no values at all,
// so the result holds either twelve entries or none.
std::vector<double> FlowCodeValues(const QString& reference)
{
    std::vector<double> values;
    if (reference.size() < 16)
        return values;
    for (const QChar c : reference.mid(4, 12))
        values.push_back(FlowCodeValue(c));
    return values;
}

// The first line explains the codes that FlowCodeValue reads and the others name the axis levels 3
// to 0, so this text and those values must change together.
std::vector<ColouredText> FlowLegendLines()
{
    const QString q = QStringLiteral("\"");
    return {
        {QStringLiteral("Q  /") + q + u'x' + q + QStringLiteral(" Q=0 / ") + q + u'.' + q
             + QStringLiteral(" 0<Q<Qmin / ") + q + u'o' + q + QStringLiteral(" Qmin<Q<Qперех /") + q + u'O' + q
             + QStringLiteral(" Qперех<Q<Qmax"),
         QColor(0x0000FF)},
        {q + u'3' + q + QStringLiteral(" - Qmax   "), QColor(0xFF0000)},
        {q + u'2' + q + QStringLiteral(" - Qперех "), QColor(0x808000)},
        {q + u'1' + q + QStringLiteral(" - Qmin   "), QColor(0x800000)},
        {q + u'0' + q + QStringLiteral(" - Q = 0  "), QColor(0xC0C0C0)},
    };
}

// ---- colours ----------------------------------------------------------------------

int ColourListSize() { return kNamedCount + kSystemCount; }

QColor ColourListAt(int index)
{
    // Positions 0 to 19 are the named colours and 20 to 37 the palette roles, so 20 is the window
    // background. The table holds no alpha values, which does no harm: a QColor made from a QRgb
    // is opaque. Any other position gives an invalid QColor.
    if (index >= 0 && index < kNamedCount)
        return QColor(kNamedColours[index].rgb);
    if (index >= kNamedCount && index < ColourListSize())
        return QGuiApplication::palette().color(QPalette::Active, kSystemColours[index - kNamedCount].role);
    return {};
}

QString ColourListName(int index)
{
    // Split at the same place as ColourListAt, so that a name and its colour share one position.
    if (index >= 0 && index < kNamedCount)
        return Ui(kNamedColours[index].name);
    if (index >= kNamedCount && index < ColourListSize())
        return Ui(kSystemColours[index - kNamedCount].name);
    return {};
}

int DefaultColourIndex(int slot)
{
    // A slot out of range gets position 0, which is black.
    return slot >= 1 && slot <= GraphParamSlots ? kDefaultIndex[std::size_t(slot)] : 0;
}

// Any position outside the list means the slot's default, and callers pass -1 to ask for it. Slot
// 1 then gives position 13, fuchsia.
QColor SlotColour(int slot, int index)
{
    return index >= 0 && index < ColourListSize() ? ColourListAt(index) : ColourListAt(DefaultColourIndex(slot));
}

QString GroupParamName(int param)
{
    return param >= 1 && param <= GroupGraphParams ? QString::fromUtf8(kGroupNames[param]) : QString();
}

// ---- settings --------------------------------------------------------------------

GraphSettings& Graphs()
{
    // Only the colour positions are set here, not the colours; until LoadGraphColours has run, the
    // getters below replace an invalid colour by the slot's default.
    static GraphSettings s = [] {
        GraphSettings g;
        for (int i = 1; i <= GraphParamSlots; ++i)
            g.colourIndex[std::size_t(i)] = DefaultColourIndex(i);
        return g;
    }();
    return s;
}

// Replaces the whole object, so the line style and grid settings go back to their defaults too.
// The files on disk are not touched.
void ResetGraphSettings()
{
    GraphSettings fresh;
    for (int i = 1; i <= GraphParamSlots; ++i)
        fresh.colourIndex[std::size_t(i)] = DefaultColourIndex(i);
    Graphs() = fresh;
}

QColor GraphColour(int slot)
{
    const GraphSettings& g = Graphs();
    // Black also answers for a slot out of range, so a caller always gets a colour it can draw
    // with.
    if (g.style.blackWhite || slot < 1 || slot > GraphParamSlots)
        return Qt::black;
    return g.colours[std::size_t(slot)].isValid() ? g.colours[std::size_t(slot)] : SlotColour(slot, -1);
}

QColor GroupGraphColour(int param)
{
    const GraphSettings& g = Graphs();
    if (g.style.blackWhite || param < 1 || param > GroupGraphParams)
        return Qt::black;
    const QColor c = g.groupColours[std::size_t(param)];
    // Group parameters count from 1 while GroupColourSlots counts from 0, hence param - 1.
    return c.isValid() ? c : SlotColour(GroupColourSlots[std::size_t(param - 1)], -1);
}

void LoadGraphColours()
{
    GraphSettings& g = Graphs();
    // A file of fewer lines changes only the parameters it names.
    if (const auto lines = ReadTextLines(path(GraphColoursRel))) {
        // Line i - 1 belongs to slot i. A blank or unreadable line counts as 0 and makes that slot
        // black.
        for (int i = 1; i <= GraphParamSlots && i <= lines->size(); ++i)
            g.colourIndex[std::size_t(i)] = lineInt(lines->at(i - 1));
    } else {
        // Without a file the positions go back to their defaults, so changes that were not saved
        // are dropped.
        for (int i = 1; i <= GraphParamSlots; ++i)
            g.colourIndex[std::size_t(i)] = DefaultColourIndex(i);
    }
    // Must follow the reading of positions. A position outside the list, such as 99 from an edited
    // file, is drawn in the slot's default colour.
    for (int i = 1; i <= GraphParamSlots; ++i)
        g.colours[std::size_t(i)] = SlotColour(i, g.colourIndex[std::size_t(i)]);
    // Group graphs borrow colours from the ordinary slots, so this step comes after those have
    // been worked out, and loading overwrites group colours set separately.
    for (int k = 1; k <= GroupGraphParams; ++k)
        g.groupColours[std::size_t(k)] = g.colours[std::size_t(GroupColourSlots[std::size_t(k - 1)])];
}

bool SaveGraphColours()
{
    QStringList lines;
    // Stores positions, one per line in slot order, as LoadGraphColours reads them. A palette
    // entry saved this way keeps following the desktop's colours.
    for (int i = 1; i <= GraphParamSlots; ++i)
        lines << QString::number(Graphs().colourIndex[std::size_t(i)]);
    return writeOrReport(GraphColoursRel, lines);
}

void LoadGraphStyle()
{
    GraphStyleSet s;
    if (const auto lines = ReadTextLines(path(GraphStyleRel))) {
        // A missing line and an unreadable one differ: the first takes the default given here, the
        // second counts as 0. A file of two lines keeps the horizontal grid on, while "abc" in the
        // third line turns it off.
        const auto at = [&](int i, int def) { return i < lines->size() ? lineInt(lines->at(i)) : def; };
        s.solid = at(0, 1) != 0;
        s.verticalGrid = at(1, 1) != 0;
        s.horizontalGrid = at(2, 1) != 0;
        s.blackWhite = at(3, 0) != 0;
        // Holds the pen width within 1 to 5, so 0 becomes 1 and 9 becomes 5.
        s.width = std::clamp(at(4, 1), 1, 5);
    }
    Graphs().style = s;
}

bool SaveGraphStyle()
{
    const GraphStyleSet& s = Graphs().style;
    // The order of these five values is the file format; LoadGraphStyle reads them by line number.
    return writeOrReport(GraphStyleRel, {QString::number(int(s.solid)), QString::number(int(s.verticalGrid)),
                                         QString::number(int(s.horizontalGrid)), QString::number(int(s.blackWhite)),
                                         QString::number(s.width)});
}

void LoadJpegQuality()
{
    const auto lines = ReadTextLines(path(JpegQualityRel));
    if (!lines || lines->isEmpty())
        return;
    bool ok = false;
    const int q = StripSpaces(lines->first()).toInt(&ok);
    // A value that is not a number or lies outside 5 to 100 is ignored, and the quality in force
    // stays.
    if (ok && q >= 5 && q <= 100)
        WinDefaults().GraphSaveOpt = q;
}

bool SaveJpegQuality(int quality) { return writeOrReport(JpegQualityRel, {QString::number(quality)}); }

bool LoadGraphPeriod(GraphRequest& r)
{
    // A missing file is not an error: the request keeps its own period and the answer is true.
    const auto lines = ReadTextLines(path(GraphPeriodRel));
    if (!lines)
        return true;
    const auto line = [&](int i) { return i < lines->size() ? StripSpaces(lines->at(i)) : QString(); };
    const QDate bd = QDate::fromString(line(0), QStringLiteral("dd.MM.yyyy"));
    const QTime bt = QTime::fromString(line(1), QStringLiteral("HH:mm:ss"));
    const QDate ed = QDate::fromString(line(2), QStringLiteral("dd.MM.yyyy"));
    const QTime et = QTime::fromString(line(3), QStringLiteral("HH:mm:ss"));
    // All four parts are checked before any is stored, so a bad file leaves the request as it was.
    // A file with fewer than four lines fails here too, since a missing line reads as empty text.
    if (!bd.isValid() || !bt.isValid() || !ed.isValid() || !et.isValid()) {
        ErrorBox(Ui({"Невірна дата або час у файлі ", "Неверная дата или время в файле ",
                     "Wrong date or time in the file "})
                 + u'"' + path(GraphPeriodRel) + u'"');
        return false;
    }
    r.begDate = bd;
    r.begTime = bt;
    r.endDate = ed;
    r.endTime = et;
    return true;
}

bool SaveGraphPeriod(const GraphRequest& r)
{
    // The order and formats must match LoadGraphPeriod, which refuses anything else.
    return writeOrReport(GraphPeriodRel,
                         {r.begDate.toString(QStringLiteral("dd.MM.yyyy")), r.begTime.toString(QStringLiteral("HH:mm:ss")),
                          r.endDate.toString(QStringLiteral("dd.MM.yyyy")), r.endTime.toString(QStringLiteral("HH:mm:ss"))});
}

QString JpegFileName(const QString& chosen)
{
    // Without a slash this is -1, so the folder comes out empty and the whole text is the name.
    const int slash = int(chosen.lastIndexOf(u'/'));
    const QString folder = chosen.left(slash + 1);
    const QString name = chosen.mid(slash + 1);
    // The name is cut at its first dot, while dots in the folder are kept: "a/b.c/plot.v2.png"
    // becomes "a/b.c/plot.jpg".
    return folder + name.section(u'.', 0, 0) + QStringLiteral(".jpg");
}

// ---- group slot table ----------------------------------------------------------------

void SetGroupSlotSource(GroupSlotSource source) { groupSource() = std::move(source); }

// Until a source has been set the list is empty. The rows are not stored here, so each call asks
// the source again.
std::vector<GroupSlotRow> GroupSlotRows() { return groupSource() ? groupSource()() : std::vector<GroupSlotRow>{}; }
