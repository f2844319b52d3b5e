/*
 * Turns alarm words into report text and prints the fixed-width lines of the alarm table. Display
 * positions 1 to 16 are mapped to word bits, and the position then selects the text and, by
 * comparing two words, the BEGIN or END wording. The row printers share AlarmSt(), whose flags
 * tell them whether the current record already has a row and tell callers whether anything was
 * found. The alarm mask is kept by position, while alarm words and AlarmSeenBits are kept by word
 * bit, so the two must be converted before they are combined.
 */
#include "reports/AlarmWord.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

namespace {

// By display position 1..16.
constexpr Tri kPositionTexts[16] = {
    {"Відкл.перетв.тиску(робота по Pconst)", "Откл.датчика давления(работа по Pconst)",
     "Disable pressure sensor (Pconst operation)"},
    {"Тиск газу менше нижн. порог. знач.", "Давл. газа меньше нижн. порог. знач.", "Pressure less gas threshold. value"},
    {"Тиск газу більше верхн. порог. знач.", "Давл. газа больше верх. порог. знач.",
     "Pressure gas more up. threshold. value"},
    {"Відкл.перетв.темпер.(робота по Tconst)", "Откл.преобраз.темпер.(работа по Tconst)",
     "Disable temp. converter (Tconst operation)"},
    {"Темп. газу менше нижн. порог. знач.", "Темп. газа меньше нижн. порог. знач.",
     "Gas temp.is less than the lower threshold value"},
    {"Темп. газу більше верхн. порог. знач.", "Темп. газа больше вер. порог. знач.", "Gas temp.over ver. threshold. value"},
    {"Витрата газу менше Qmin", "Расх. газа меньше Qmin", "Gas consumption less than Qmin"},
    // The English says "more", as the other two languages and the bit do.
    {"Витрата газу більше Qmax", "Расх. газа больше Qmax", "Gas consumption more than Qmax"},
    {"Розрахунок Кстис. неможливий", "Расчет Ксжим невозможен", "Calculation Kcompres. not possible"},
    {"Напр. живлення коректора  менше 2,7В", "Напряж. питан. корректора  меньше 2,7В",
     "The supply voltage of the corrector is less than 2.7V"},
    {"Ємкість батареї < 10%", "Ёмкость батареи < 10% ", "Battery capacity < 10%"},
    {"Витрата при відсутності лічильника", "Имитация расхода при отсут.счетчика", "Flow simulation without meter"},
    {"Вихід з ладу коректора", "Выход из строя корректора", "Error of the corrector"},
    {"Зупинка в роботі коректора", "Проверка без демонтажа", "Check without dismantling"},
    {"Того за добу:", "Итого за сутки :", "Total per day:"},
    {"Вимкнення живлення лічильника", "Пропало питание счетчика", "Loss of power to the meter"},
};
// Replaces the text of position 12 when IsFlowSensorPosition holds.
constexpr Tri kFlowSensor = {"Відмова перетворювача витрати", "Отказ датчика расхода", "Flow sensor error"};

constexpr Tri kBegin = {"ПОЧАТОК: ", "НАЧАЛО : ", "BEGIN: "};
// A complete line text, used instead of kBegin plus the position text. The same wording stands in
// kFlowSensor, kEndFlow and kContinueFlow, so a change has to be made in all four.
constexpr Tri kBeginFlow = {"ПОЧАТОК: Відмова перетворювача витрати", "НАЧАЛО : Отказ датчика расхода",
                            "BEGIN : Flow sensor error"};
constexpr Tri kEnd = {"КІНЕЦЬ : ", "КОНЕЦ  : ", "END    : "};
constexpr Tri kEndFlow = {"КІНЕЦЬ : Відмова перетворювача витрати", "КОНЕЦ  : Отказ датчика расхода",
                          "END    : Flow sensor error"};
// The English bar stands one column to the right.
constexpr Tri kContinue = {"| ПРОДОВЖ: ", "| ПРОДОЛЖ: ", " |CONTINUE: "};
constexpr Tri kContinueFlow = {"| ПРОДОВЖ: Відмова перетворювача витрати", "| ПРОДОЛЖ: Отказ датчика расхода",
                               "|CONTINUE: Flow sensor error"};

// The total labels are padded by hand to fill the whole text column with its leading bar, because
// the total lines append them without PadRight. Changing a wording means adjusting its spaces.
constexpr Tri kDayTotal = {"| Того за добу :                                  ",
                           "| Итого за сутки :                                ",
                           "| Total per day  :                                "};
constexpr Tri kMonthTotal = {"| Того за місяц:                                  ",
                             "| Итого за месяц :                                ",
                             "| Total per month:                                "};
constexpr Tri kPeriodTotal = {"| Того за період :                                ",
                              "| Итого за период :                               ",
                              "| Total period   :                                "};
// The English label is one character shorter, and so is its line.
constexpr Tri kDurationLabel = {"|Сум. тривалiсть |", "|Сум. время      |", "|Sum. time      |"};

constexpr Tri kSectionTitle = {"            Діагностичні повідомлення про аварійні ситуації",
                               "                          Диагностические сообщения о аварийных ситуациях",
                               "                          Diagnostic alarm messages"};
constexpr Tri kHeadLine1 = {
    "| Дата     |Час  |                     Аварійні ситуації           |Об’єм газу |Об’єм газу |Тривалість |",
    "| Дата     |Время|                     Аварийные ситуации          |Объем газа |Объем газа |Продолжит. |",
    "| Date     |Time |                     Alarm situations            |Gas volume |Gas volume |Length     |"};
constexpr Tri kHeadLine2 = {
    "|          |     |                                                 |при авр.   |ст.у.      |           |",
    "|          |     |                                                 |при авр.   |ст.у.      |           |",
    "|          |     |                                                 |by alarm   |st.c.      |           |"};

constexpr Tri kLegendHead = {"                Коди аварійних ситуацій:", "                 Коды  аварийных ситуаций:",
                             "                 Alarm codes:"};
// No English wording exists; English reports print the Ukrainian one.
constexpr Tri kMaskLegendHead = {"           Номера позаштатної ситуації в таблиці:",
                                 "           Номера внештатной ситуации в таблице:",
                                 "           Номера позаштатної ситуації в таблиці:"};

// Three cells of 11 characters with their bars make 36. With the 17-character date and time
// prefix, the 50-character text column and its closing bar, a row comes to 17 + 50 + 1 + 36 = 104,
// the table width.
const QString kNoValueCells = QStringLiteral("   ----    |   ----    |   ----    |");
const QString kZeroCells = QStringLiteral("0          |0          |0          |");

bool shortForm() { return RepChoices().shortAlarms; }

QString twoDigits(int k) { return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')); }

QString blankPrefix() { return u'|' + PadLeft(u' ', QStringLiteral("   ---"), 10) + u'|' + PadRight(u' ', QStringLiteral(" --"), 5); }

// Only raises the flags. They have to be cleared at the start of a report, gas day or record, each
// at its own level.
void rowPrinted()
{
    AlarmState& a = AlarmSt();
    a.AlarmRecordRowPrinted = a.AlarmRowsPrinted = a.AlarmDayRowsPrinted = true;
}

void writeWithRule(const QString& line)
{
    WriteReportLine(line);
    WriteReportLine(AlarmRowRule());
}

} // namespace

// One state for the whole program, created on first use with the defaults of the struct, so the
// mask outlives a single report.
AlarmState& AlarmSt()
{
    static AlarmState state;
    return state;
}

// The display order differs from the bit order: position 4 is 0x0010 and position 7 is 0x0008, so
// shifting 1 by k-1 would give the wrong bit. The range check also guards the array access.
std::uint16_t AlarmPositionBit(int k) { return k >= 1 && k <= 16 ? AlarmDisplayOrder[std::size_t(k - 1)] : 0; }

QString AlarmPositionHex(int k) { return QStringLiteral("%1").arg(AlarmPositionBit(k), 4, 16, QLatin1Char('0')).toUpper(); }

bool IsFlowSensorPosition(int k) { return k == 12 && (St().Model101 || St().Model201); }

// The table is indexed from 0, hence k-1 after the range check. With flowVariant false, position
// 12 keeps its general text on the complex models too. A position outside 1 to 16 gives an empty
// string.
QString AlarmPositionText(int k, bool flowVariant, int lang)
{
    if (k < 1 || k > 16)
        return QString();
    const Tri& text = flowVariant && IsFlowSensorPosition(k) ? kFlowSensor : kPositionTexts[k - 1];
    return lang == 0 ? Rep(text) : Tx(text, 0, lang);
}

// The cast keeps the low 16 bits of the parsed number.
std::uint16_t AlarmWordFromText(const QString& text) { return std::uint16_t(HexToIntDef0(StripSpaces(text))); }

// An empty result means the position has nothing to report, and PrintAlarmRowLine skips it, so a
// caller can pass the result on unchecked. With prev 0x0001 and cur 0x0010, position 1 gives END,
// position 4 gives BEGIN and position 2 gives an empty string.
QString AlarmTransitionText(int k, std::uint16_t cur, std::uint16_t prev)
{
    const std::uint16_t bit = AlarmPositionBit(k);
    // The day-total mark is not an alarm that begins, so its plain text is returned whatever the
    // previous word held.
    if (k == DayTotalPosition && (cur & DayTotalBit))
        return AlarmPositionText(k);
    const bool on = cur & bit, was = prev & bit;
    const bool flow = IsFlowSensorPosition(k);
    if (on && !was)
        return flow ? Rep(kBeginFlow) : Rep(kBegin) + AlarmPositionText(k);
    if (was && !on)
        return flow ? Rep(kEndFlow) : Rep(kEnd) + AlarmPositionText(k);
    return QString();
}

bool IsDayTotalRecord(std::uint16_t word) { return word & DayTotalBit; }

// The day-total bit is masked out first: 0x4000 alone gives false, 0x4001 gives true.
void SetAlarmPresentFlag(std::uint16_t word) { AlarmSt().AlarmStateOn = (word & ~DayTotalBit) != 0; }

QString AlarmRecordPrefix(const QString& date, const QString& time)
{
    return u'|' + PadRight(u' ', date, 10) + u'|' + PadRight(u' ', time, 5);
}

QString AlarmValueCells(const QString& a, const QString& b, const QString& c)
{
    return PadRight(u' ', a, 11) + u'|' + PadRight(u' ', b, 11) + u'|' + PadRight(u' ', c, 11) + u'|';
}

QString AlarmRowRule() { return TableRuleLine(AlarmTableWidth); }

// The first row of a record carries its date, time and values; further rows of the same record get
// dashes, so one volume is not shown as if it belonged to each alarm. AlarmRecordRowPrinted makes
// the difference and has to be cleared before the next record. The short form writes nothing here
// but still raises the flags, so callers learn that an alarm was met.
void PrintAlarmRowLine(const QString& prefix, const QString& text, const QString& cells)
{
    if (text.isEmpty())
        return;
    if (!shortForm()) {
        const bool first = !AlarmSt().AlarmRecordRowPrinted;
        writeWithRule((first ? prefix : blankPrefix()) + QStringLiteral("| ") + PadRight(u' ', text, 48) + u'|' +
                      (first ? cells : kNoValueCells));
    }
    rowPrinted();
}

// Prints position k if its bit is set in cur, without looking at the previous word. The prefix
// appears on each such line and the values are zeros, since the row only restates an alarm already
// active. The text is padded to 50 because kContinue brings its own bar, where an ordinary row
// adds "| " to 48.
void PrintAlarmContinueLine(const QString& prefix, int k, std::uint16_t cur)
{
    if (k == DayTotalPosition || !(cur & AlarmPositionBit(k)))
        return;
    const QString text = IsFlowSensorPosition(k) ? Rep(kContinueFlow) : Rep(kContinue) + AlarmPositionText(k);
    if (!shortForm())
        writeWithRule(prefix + PadRight(u' ', text, 50) + u'|' + kZeroCells);
    rowPrinted();
}

// The short form keeps day totals only in a report for a single day; for longer periods the line
// is dropped.
void PrintDayTotalLine(const QString& date, const QString& cells)
{
    if (shortForm() && RepChoices().period != RepPeriod::Day)
        return;
    writeWithRule(u'|' + PadRight(u' ', date, 8) + u'|' + PadRight(u' ', QStringLiteral(" --"), 5) + Rep(kDayTotal) +
                  u'|' + cells);
}

// Unlike the day total, this line is printed in the short form as well.
void PrintPeriodTotalLine(const QString& cells)
{
    const Tri& label = RepChoices().period == RepPeriod::Month ? kMonthTotal : kPeriodTotal;
    writeWithRule(u'|' + PadRight(u' ', QStringLiteral("    -- "), 10) + u'|' + PadRight(u' ', QStringLiteral(" --"), 5) +
                  Rep(label) + u'|' + cells);
}

// The label takes the place of the date and time cells, and the two volume cells hold dashes. With
// the 18-character labels the width is 18 + 49 + 1 + 36 = 104.
void PrintAlarmDurationLine(const QString& duration, int k)
{
    writeWithRule(Rep(kDurationLabel) + PadRight(u' ', AlarmPositionText(k), 49) + u'|' +
                  PadRight(u' ', QStringLiteral("    -- "), 11) + u'|' + PadRight(u' ', QStringLiteral(" --"), 11) + u'|' +
                  PadRight(u' ', duration, 11) + u'|');
}

void PrintAlarmSectionHead()
{
    WriteReportLine(QString());
    WriteRep(kSectionTitle);
    WriteReportLine(QString());
    PrintAlarmTableHead();
}

void PrintAlarmTableHead()
{
    const QString rule = DashLine(AlarmTableWidth);
    WriteReportLine(rule);
    WriteRep(kHeadLine1);
    WriteRep(kHeadLine2);
    WriteReportLine(rule);
}

// Lists all 16 positions whatever the mask says, including the day-total mark, each with its
// number, text and hexadecimal bit.
void PrintAlarmLegend()
{
    WriteReportLine(QString());
    WriteReportLine(QStringLiteral("////"));
    WriteRep(kLegendHead);
    for (int k = 1; k <= 16; ++k)
        WriteReportLine(twoDigits(k) + u' ' + PadRight(u'.', AlarmPositionText(k), 53) + QStringLiteral("  ") +
                        AlarmPositionHex(k));
    WriteReportLine(QStringLiteral("/////"));
    WriteReportLine(QString());
}

// Explains the numbers of the chosen positions, so it prints only when the option to print those
// numbers is on.
void PrintMaskLegend()
{
    const AlarmState& a = AlarmSt();
    if (!a.PrintAlarmNumbers)
        return;
    WriteReportLine(QString());
    WriteRep(kMaskLegendHead);
    for (int k = 1; k <= 16; ++k)
        if (k != DayTotalPosition && (a.AlarmMaskBits & (1u << (k - 1))))
            WriteReportLine(PadRight(u'.', AlarmPositionText(k, false), 53) + QStringLiteral(" - ") + twoDigits(k));
    WriteReportLine(QString());
}

// The order of the items is a contract with MaskChoicePosition: the dialog finds the position of a
// row from its index alone, so the list must not be sorted or filtered.
QStringList FillMaskChoices()
{
    QStringList items;
    for (int i = 0; i < 15; ++i) {
        const int k = MaskChoicePosition(i);
        items << twoDigits(k) + u' ' + AlarmPositionText(k, false, 2);
    }
    return items;
}

// Skips position 15: items 0 to 13 become positions 1 to 14, and item 14 becomes 16. The argument
// is not range-checked.
int MaskChoicePosition(int item) { return item < 14 ? item + 1 : 16; }

// Converts the mask from position order to alarm-word order, so the result can be ANDed with a
// word. With only position 7 chosen, the mask is 0x0040 and the result 0x0008. Position 15 is left
// out even if its mask bit is set.
std::uint16_t ChosenAlarmBits()
{
    std::uint16_t bits = 0;
    for (int k = 1; k <= 16; ++k)
        if (k != DayTotalPosition && (AlarmSt().AlarmMaskBits & (1u << (k - 1))))
            bits |= AlarmPositionBit(k);
    return bits;
}

// AlarmSeenBits holds alarm-word bits, so it is tested through AlarmPositionBit and not by
// shifting as AlarmMaskBits is.
bool IsAlarmPositionSeen(int k) { return AlarmSt().AlarmSeenBits & AlarmPositionBit(k); }
