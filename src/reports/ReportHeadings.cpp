/*
 * Writes the column headings above the report tables and supplies the unit names used in them. The
 * older heads are templates with markers, which expand fills with padded unit names and column
 * words; the newer ones are single lines that writeNewHeading frames with rules of matching
 * length. Texts are taken in the report language and go out through WriteReportLine, so the day
 * file must be open before a head is printed. Edition, energy choice and mass unit mode decide
 * which variant appears.
 */
#include "reports/ReportHeadings.h"

#include "classic/ClassicState.h"
#include "classic/Units.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"

#include <array>

namespace {

// Generated from the heading tables; do not retype.
const std::array<Tri, 4> kWordsA = {{
    {"Vст.у+     ", "Vст.у+     ", "Vst.c+     "},
    {"Vст.у.авр. ", "Vст.у.авр. ", "Vst.c.alr. "},
    {"за добу    ", "за день    ", "for day    "},
    {"           ", "           ", "           "},
}};
// Words for the {B} column, one per heading line. Each is filled to 11 characters like those of
// kWordsA, since the column borders line up only at that width.
const std::array<Tri, 4> kWordsB = {{
    {"Vст.у+     ", "Vст.у+     ", "Vst.c+     "},
    {"Vст.у.авр. ", "Vст.у.авр. ", "Vst.c.alr. "},
    {"нарастаючим", "нарастающим", "accrue     "},
    {"підсумком  ", "итогом     ", "total      "},
}};
// The fourth line is the energy unit.
const std::array<Tri, 3> kWordsEnergy = {{
    {"Обсяг      ", "Объем      ", "Volume     "},
    {"енергії    ", "энергии    ", "energy     "},
    {"           ", "           ", "           "},
}};
// The markers are shorter than the text that replaces them, so these lines look out of step here.
// {U} and {P} both stand for 10 characters, the width of the cells above them. Keep the blanks
// when changing a text, or the borders shift.
const std::array<Tri, 5> kHourlyLines = {{
    {"| Дата     |Поча- |Об’єм газу раб.      |Об’єм газу авр.      |    Середнє значення            | | |", "| Дата     |Нача- |Объем газа раб.      |Объем газа авр.      |     Среднее значение           | | |", "| Date     |Start |Gas volume working   |Error gas volume     |     Average value              | | |"},
    {"|          |      |---------------------|---------------------|--------------------------------| | |", "|          |      |---------------------|---------------------|--------------------------------| | |", "|          |      |---------------------|---------------------|--------------------------------| | |"},
    {"|          |ток   |при       |при       |при       |при       |тиску     |тем-ри    |к-та      |И|В|", "|          |ло    |при       |при       |при       |при       |давления  |тем-ри    |к-та      |И|В|", "|          |      |at        |at        |at        |at        |pressure  |temp-re   |coeff .   |И|В|"},
    {"|          |      |р.у.      |ст.у.     |р.у.      |ст.у.     |(абс)     |град.С    |привед.   | | |", "|          |      |р.у.      |ст.у.     |р.у.      |ст.у.     |(абс)     |град.С    |привед.   | | |", "|          |      |w.c.      |st.c.     |w.c.      |st.c      |(abs)     |deg.С     |reduct.   | | |"},
    {"|          |      |м.куб     |{U}|м.куб     |{U}|{P}|          |          | | |", "|          |      |м.куб     |{U}|м.куб     |{U}|{P}|          |          | | |", "|          |      |m.cube    |{U}|m.cube    |{U}|{P}|          |          | | |"},
}};
const std::array<Tri, 4> kDailyLines = {{
    {"| Дата     |Об’єм газу раб.      |Об’єм газу авр.      |{A1}|{B1}|Середнє значення |И|В|", "| Дата     |Объем газа раб.      |Объем газа авр.      |{A1}|{B1}|Среднее значение |И|В|", "| Date     |Gas volume work      |Gas volume alarm     |{A1}|{B1}|Average value    |И|В|"},
    {"|          |-------------------------------------------|{A2}|{B2}|-----------------| | |", "|          |-------------------------------------------|{A2}|{B2}|-----------------| | |", "|          |-------------------------------------------|{A2}|{B2}|-----------------| | |"},
    {"|          |при р.у.  |при ст.у. |при р.у.  |при ст.у. |{A3}|{B3}|тиск. абс|тем-ри | | |", "|          |при р.у.  |при ст.у. |при р.у.  |при ст.у. |{A3}|{B3}|давл. абс|тем-ри | | |", "|          |at w.c.   |at std.c. |at w.c..  |at std.c. |{A3}|{B3}|pres. abs|tem-re | | |"},
    {"|          |м.куб     |{U}| м.куб    |{U}|{A4}|{B4}|{P}|град.С | | |", "|          |м.куб     |{U}| м.куб    |{U}|{A4}|{B4}|{P}|град.С | | |", "|          |m.cube    |{U}| m.cube   |{U}|{A4}|{B4}|{P}|deg.С  | | |"},
}};
constexpr Tri kHourlyNewW = {"| Дата     |Час   |Vроб.     |Vавр.     |Vроб.+Vавр|", "| Дата     |Время |Vраб.     |Vавр.     |Vраб.+Vавр|", "| Date     |Time  |Vwork     |Valarm    |Vwr.+Val. |"};
// Has two one-letter columns at the end that kHourlyNewW lacks, so its line is four characters
// longer.
constexpr Tri kHourlyNew = {"| Дата     |Час   |Vроб.     |Vавр.     |Vроб.+Vавр|И|В|", "| Дата     |Время |Vраб.     |Vавр.     |Vраб.+Vавр|И|В|", "| Date     |Time  |Vwork     |Valarm    |Vwr.+Val. |И|В|"};
constexpr Tri kMeanTimed = {"| Дата     |Время |P cереднє значення|", "| Дата     |Время |P cреднее значение|", "| Date     |Time  |P mean value      |"};
constexpr Tri kMean = {"| Дата     |P cереднє значення|", "| Дата     |P cреднее значение|", "| Date     |P mean value      |"};
constexpr Tri kDailyVolumeNewW = {"| Дата     |Vроб.     |Vавр.     |Vроб.+Vавр|Vнарост.   |", "| Дата     |Vраб.     |Vвнш.     |Vраб.+Vавр|Vнараст.   |", "| Date     |Vwork     |Valarm    |Vwr.+Val. |Vincreasing|"};
constexpr Tri kDailyVolumeNew = {"| Дата     |Vроб.     |Vавр.     |Vроб.+Vавр|Vнарост.   |И|В|", "| Дата     |Vраб.     |Vавр.     |Vраб.+Vавр|Vнараст.   |И|В|", "| Date     |Vwork     |Valarm    |Vwr.+Val. |Vincreasing|И|В|"};
constexpr Tri kHourlyTitle = {"                             Погодинні  дані", "                             Почасовые данные", "                             Hourly data"};
constexpr Tri kDailyTitle = {"                           Добові  дані", "                        Суточные данные", "                        Daily data"};
constexpr Tri kChangesTitle = {"                          Повідомлення про втручання операторів", "                          Сообщения о вмешательстве операторов", "                          Operator intervention messages"};
constexpr Tri kChanges1 = {"| Дата     |Час  |   Хто    |     Назва параметру,що        |            Значення             |", "| Дата     |Время|   Кто    |     Название измененного      |            Значение             |", "| Date     |Time |   Who    |     Name of the modified      |            Value             |"};
const char* const kChanges2 = "|          |     |          |                               |---------------------------------|";
constexpr Tri kChanges3 = {"|          |     |          |     піддався зміні            |  попереднє     |      нове      |", "|          |     |          |     параметра                 |  предыдущее    |      новое     |", "|          |     |          |     parameter                 |  previous      |      new       |"};

QString pad(const QString& text, int width) { return PadRight(u' ', text, width); }

// A heading line in the report language with its variable pieces put in.
QString expand(const Tri& line, const QString& u, const QString& p, const QStringList& a = {},
               const QStringList& b = {})
{
    QString s = Rep(line);
    s.replace(QLatin1String("{U}"), u).replace(QLatin1String("{P}"), p);
    // Markers count from 1 and the lists from 0, so the first entries replace {A1} and {B1}. The
    // loop runs over a but also reads b, so b must be at least as long. With the default empty
    // lists nothing is replaced here, as for the hourly head.
    for (int k = 0; k < a.size(); ++k) {
        s.replace(QStringLiteral("{A%1}").arg(k + 1), a.at(k));
        s.replace(QStringLiteral("{B%1}").arg(k + 1), b.at(k));
    }
    return s;
}

QString unitU() { return pad(VolumeUnitName(IsMassUnitMode()), 10); }
// The width is passed in because the pressure column is 10 wide in the hourly table and 9 in the
// daily one.
QString unitP(int width) { return pad(PressureUnitName(Cls().PressUnitText), width); }

// Title, empty line, rule, heading line, rule: the newer devices' form.
void writeNewHeading(const Tri& title, const Tri& line)
{
    // The line is fetched once and measured in characters, so the rules fit it in each language
    // and a Cyrillic letter counts as one. The English kMean line gives 31, and kMeanTimed, with
    // its time column, gives 38.
    const QString heading = Rep(line);
    WriteRep(title);
    WriteReportLine(QString());
    WriteReportLine(DashLine(int(heading.size())));
    WriteReportLine(heading);
    WriteReportLine(DashLine(int(heading.size())));
}

} // namespace

QString VolumeUnitName(bool massUnit) { return massUnit ? Tx(MassUnitNames, 0) : Tx(VolUnitNames, 0); }

// Only two results are possible: an exact match with row 0 is kept, and any other text, an empty
// one included, gives the name in row 3.
QString PressureUnitName(const QString& pressUnitText)
{
    const QString mpa = Tx(PressUnitNames, 0);
    return pressUnitText == mpa ? mpa : Tx(PressUnitNames, 3);
}

// Units count from 1 and the array from 0, so unit 2 takes rows[1], the KWh row. A value outside 1
// to 3 gives an empty name, which the daily head pads to a blank cell.
QString EnergyUnitName()
{
    static constexpr int rows[] = {ReportRow::Gcal, ReportRow::KWh, ReportRow::MJ};
    const int unit = St().EnergyUnit;
    return unit >= 1 && unit <= 3 ? Tx(ReportTexts, rows[unit - 1]) : QString();
}

// All three conditions must hold; totals taken from the hourly archive switch the energy column
// off even when energy was chosen.
bool EnergyHeadingMode() { return St().Fw47bFeatures && RepChoices().energy && !St().TotalsFromHourly; }

void PrintHourlyHead()
{
    WriteRep(kHourlyTitle);
    WriteReportLine(QString());
    WriteReportLine(DashLine(100));
    const QString u = unitU(), p = unitP(10);
    for (const Tri& line : kHourlyLines)
        WriteReportLine(expand(line, u, p));
    WriteReportLine(DashLine(99));
}

// Collects the words of the two variable columns, one per heading line, before expanding the
// templates. Both lists must hold four entries, because the templates use the markers 1 to 4.
void PrintDailyHead()
{
    QStringList a, b;
    for (int k = 0; k < 4; ++k) {
        a << Rep(kWordsA[k]);
        b << Rep(kWordsB[k]);
    }
    // Energy takes the place of the accruing total in the second column; the first column keeps
    // its words. The unit name goes into the fourth line, padded to the same 11 characters as the
    // words it replaces.
    if (EnergyHeadingMode()) {
        for (int k = 0; k < 3; ++k)
            b[k] = Rep(kWordsEnergy[k]);
        b[3] = pad(EnergyUnitName(), 11);
    }
    WriteRep(kDailyTitle);
    WriteReportLine(QString());
    WriteReportLine(DashLine(102));
    const QString u = unitU(), p = unitP(9);
    for (const Tri& line : kDailyLines)
        WriteReportLine(expand(line, u, p, a, b));
    // The two bars and 100 dashes add up to the 102 columns of the lines above, so the rule closes
    // the box at both edges.
    WriteReportLine(u'|' + DashLine(100) + u'|');
}

// The only head that starts with an empty line before its title. Its texts have no markers, so
// they are written without expand, and the rule length is fixed instead of measured.
void PrintChangesHead()
{
    WriteReportLine(QString());
    WriteRep(kChangesTitle);
    WriteReportLine(QString());
    WriteReportLine(DashLine(94));
    WriteRep(kChanges1);
    WriteReportLine(QString::fromUtf8(kChanges2));
    WriteRep(kChanges3);
    WriteReportLine(DashLine(94));
}

// Edition 5 gets the heading without the two one-letter columns at the end; the daily volume
// heading makes the same choice.
void PrintHourlyHeadNew() { writeNewHeading(kHourlyTitle, St().Edition == 5 ? kHourlyNewW : kHourlyNew); }

void PrintDailyMeanHeadTimed() { writeNewHeading(kDailyTitle, kMeanTimed); }

void PrintDailyMeanHead() { writeNewHeading(kDailyTitle, kMean); }

void PrintDailyVolumeHeadNew() { writeNewHeading(kDailyTitle, St().Edition == 5 ? kDailyVolumeNewW : kDailyVolumeNew); }

// Uses the same edition 5 test as the two volume headings, so a change to their columns has to be
// checked against these numbers.
int AlarmVolumeColumn() { return St().Edition == 5 ? 4 : 5; }
