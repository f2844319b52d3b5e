/*
 * Keeps the alarm table's settings in a small text file, works out the group report period and
 * formats the table of alarm codes for window and print. LoadAlarmMask fills the shared AlarmSt(),
 * while SaveAlarmMask writes the values it is given and leaves that state alone. Both use the same
 * text form, in which character k of the third line stands for bit k-1. ReadPrintPeriod stores its
 * result in GroupPer(), from where other code takes it. The code functions number the codes from 1
 * and give an empty text outside the table.
 */
#include "reports/AlarmMask.h"

#include "common/Clock.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "reports/AlarmWord.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <QFileInfo>

namespace {

struct AlarmCode {
    const char* shortCode;
    Tri text;   // Ukrainian, Russian, English
};

// The order is the meaning: entry i belongs to bit i, and the masks are computed from the
// position. An entry moved or inserted in the middle would shift the codes after it.
constexpr AlarmCode kCodes[AlarmCodeCount] = {
    {"Perr", {"Вихід з ладу перетворювача тиску", "Выход из строя преобразователя давления", "Pressure transducer failure"}},
    {"Pmin", {"P газу менше нижнього порогового значення", "P газа меньше нижнего порогового значения",
              "P gas is less than the lower threshold"}},
    {"Pmax", {"P газу більше верхнього порогового значення", "P газа больше верхнего порогового значения",
              "P gas is greater than the upper threshold"}},
    {"Qmin", {"Q газу менше нижнього порогового значення", "Q газа меньше нижнего порогового значения",
              "Gas Q is less than the lower threshold"}},
    {"Terr", {"Вихід з ладу  перетворювача температури", "Виход из строя преобразователя температуры",
              "Failure of the temperature transmitter"}},
    {"Tmin", {"T газу менше нижнього порогового значення", "T газа меньше нижнего порогового значения",
              "Gas T is less than the lower threshold"}},
    {"Tmax", {"T газу більше верхнього порогового значення", "T газа больше верхнього порогового значения",
              "Gas T is greater than the upper threshold"}},
    {"Qmax", {"Q газу більше верхнього порогового значення", "Q газа больше верхнього порогового значения",
              "Q gas is greater than the upper threshold value"}},
    {"Кстис.", {"Розрахунок Кстис. неможливий", "Расчет Ксжим. незозможен", "Calculation for Kcompr. not possible"}},
    {"U<2,85", {"Напруга живлення коректора менша 2,85 В", "Напряжение питания корректора меньше 2,85 В",
                "The supply voltage of the corrector is less than 2.85 V"}},
    {"Bat < 10%", {"Ємнiсть батареї < 10%", "Емкость батареи < 10%", "Battery capacity < 10%"}},
    {"Qerr", {"Відмова датчика обертів", "Отказ датчика оборотов", "Error speed sensor"}},
    {"dPerr", {"Вихід з ладу перетворювача ПЕРЕПАДУ тиску", "Выход из строя преобразователя ПЕРЕПАДА давления",
               "Failure of the DIFFERENTIAL pressure transmitter"}},
    {"dPmin", {"dP газу менше нижнього порогового значення", "dP газа меньше нижнего порогового значения",
               "gas dP less than lower threshold"}},
    {"dPmax", {"dP газу більше верхнього порогового значення", "dP газа больше верхнего порогового значения",
               "gas dP greater than upper threshold"}},
    {"Const", {"Переведення одного або дек. вимір. на константу", "Перевод одного или неск. измер. на константу",
               "Translation of one or more. meas. to a constant"}},
    {"ErrCorr", {"Вихід з ладу коректора", "Выход из строя корректора", "Failure of the corrector"}},
    {"OpenCorr", {"Розкриття приладу", "Вскрытие прибора", "Opening the device"}},
    {"50%<Кт.с.", {"50% < К т.с. <= 80% попередження Q", "50% < К т.с. <= 80% предупреждение Q",
                   "50% < K t.s. <= 80% warning Q"}},
    {"Qerr Кт.с.", {"Вихід з ладу перетворювача ВИТРАТИ", "Выход из строя преобразователя РАСХОДА",
                    "Failure of the FLOW transducer"}},
    {"MagErr", {"Вплив зовн.магнітного поля на датчик витрати", "Возд.внешнего магнитного поля на датчик расхода",
                "Impact of an external magnetic field on the flow sensor"}},
};

constexpr Tri kLegendHead = {"                Коди аварійних ситуацій:", "                 Коды  аварийных ситуаций:",
                             "                 Alarm codes:"};
constexpr Tri kCaption = {"аварії", "АВАРИИ", "ALARM"};
constexpr Tri kHeading = {"коректори \"СОРН-Н\"", "корректоры \"СОРН-Н\"", "\"SORN-N\" correctors"};
constexpr Tri kColumns = {"    Найменування позаштатної ситуації                   Короткий   Код",
                          "    Наименование внештатной ситуации                    Краткое    Код",
                          "    Name of emergency situation                         Short      Code"};
constexpr Tri kExit = {"Вихід - \"Esc\"", "Выход - \"Esc\"", "Exit - \"Esc\""};

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Cuts the seconds off, so 10:15:42 becomes 10:15:00. An unreadable date or time gives an invalid
// QDateTime, which ReadPrintPeriod tests for.
QDateTime pickerTime(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return NaiveDateTime(date, QTime(time.hour(), time.minute()));
}

} // namespace

// Must keep the order of kCodes, since entry i stands beside the mask of code i+1. The spelling
// differs in places, as in the last entry, so the two lists cannot be merged without changing a
// text.
const std::array<const char*, AlarmCodeCount> AlarmCodeWindowShorts = {
    " Perr", " Pmin", " Pmax", " Qmin", " Terr", " Tmin", " Tmax", " Qmax", " Кстис.", " U<2,85", " Бат < 10%",
    " Qerr", " dPerr", " dPmin", " dPmax", " Const", " ErrCorr", " OpenCorr", " 50%<Кт.с.", " Qerr Кт.с.", " Magnet"};

void LoadAlarmMask()
{
    AlarmState& a = AlarmSt();
    // The defaults are set before the file is read, so a missing file or missing lines leave them
    // standing. 0xBFFF has all sixteen bits but bit 14, which is position 15.
    a.AlarmMaskBits = 0xBFFF;
    a.PrintAllCorrectors = a.PrintAlarmNumbers = true;
    const auto lines = ReadTextLines(ProgramPath(QString::fromLatin1(AlarmMaskFileRel)));
    if (!lines)
        return;
    for (int i = 0; i < lines->size() && i < 3; ++i) {
        const QString line = StripSpaces(lines->at(i));
        // Nothing but a plain "0" turns a flag off; an empty line or other text leaves it on.
        if (i == 0 && line == u"0")
            a.PrintAllCorrectors = false;
        if (i == 1 && line == u"0")
            a.PrintAlarmNumbers = false;
        if (i == 2) {
            // From here the file decides alone: a third line that is not sixteen characters long
            // leaves the mask empty and does not bring back the default. For example
            // "1000000000000001" sets bits 0 and 15, giving 0x8001.
            a.AlarmMaskBits = 0;
            if (line.size() == 16)
                for (int k = 1; k <= 16; ++k)
                    if (k != DayTotalPosition && line.at(k - 1) == u'1')
                        a.AlarmMaskBits |= std::uint16_t(1u << (k - 1));
        }
    }
}

bool SaveAlarmMask(bool allCorrectors, bool numbers, std::uint16_t maskBits)
{
    QString positions;
    // The reverse of the loop in LoadAlarmMask: 0xBFFF becomes fourteen ones, a zero and a one.
    // The day-total position is written as "0" even if the caller's mask has its bit.
    for (int k = 1; k <= 16; ++k)
        positions += k != DayTotalPosition && (maskBits & (1u << (k - 1))) ? u'1' : u'0';
    return WriteTextLines(ProgramPath(QString::fromLatin1(AlarmMaskFileRel)),
                          {QString(BoolToFlagChar(allCorrectors)), QString(BoolToFlagChar(numbers)), positions});
}

GroupPeriodState& GroupPer()
{
    // One object for the whole program, made on the first call; callers change it through the
    // reference.
    static GroupPeriodState state;
    return state;
}

bool ReadPrintPeriod()
{
    const ReportChoices& c = RepChoices();
    GroupPeriodState& g = GroupPer();
    // The end is read first because an unreadable begin is derived from it below.
    g.GroupPeriodEnd = pickerTime(c.endDate, c.endTime);
    const QDateTime beg = pickerTime(c.begDate, c.begTime);
    // The substitute begin lies after the end on purpose, so that the final comparison fails: with
    // the end at 10.03 08:00 it becomes 11.03 08:00 and the result is false. If the end is
    // unreadable too, the begin stays invalid.
    g.GroupPeriodBeg = beg.isValid() || !g.GroupPeriodEnd.isValid() ? beg : g.GroupPeriodEnd.addDays(1);
    // The shared state is changed even when the function returns false, so callers must heed the
    // result before using the period.
    g.GroupSlotTime = g.GroupPeriodBeg;
    return g.GroupPeriodBeg.isValid() && g.GroupPeriodEnd.isValid() && g.GroupPeriodBeg <= g.GroupPeriodEnd;
}

QString AlarmCodeShort(int n) { return n >= 1 && n <= AlarmCodeCount ? QString::fromUtf8(kCodes[n - 1].shortCode) : QString(); }

QString AlarmCodeMask(int n)
{
    if (n < 1 || n > AlarmCodeCount)
        return QString();
    // Code 1 gives "00001" and code 20 "80000". Code 21 is 2^20, hexadecimal 100000, which needs
    // the sixth digit.
    return QStringLiteral("%1").arg(1u << (n - 1), n == AlarmCodeCount ? 6 : 5, 16, QLatin1Char('0')).toUpper();
}

QString AlarmCodeWindowMask(int n)
{
    // Six digits for all codes keep the window's column even: code 1 is "000001" here but "00001"
    // in the printed legend.
    return n >= 1 && n <= AlarmCodeCount ? QStringLiteral("%1").arg(1u << (n - 1), 6, 16, QLatin1Char('0')).toUpper()
                                         : QString();
}

QString AlarmCodeText(int n, int lang)
{
    // The language is checked as well as the code, because both select an element of a fixed
    // table.
    if (n < 1 || n > AlarmCodeCount || lang < 1 || lang > 3)
        return QString();
    return Tx(kCodes[n - 1].text, 0, lang);
}

QString AlarmLegendLine21(int n)
{
    // Follows the interface language, whereas the printed legend follows the report language; the
    // two may differ in one session.
    return PadRight(u' ', QString::number(n) + u'.', 4) + PadRight(u'.', AlarmCodeText(n, St().LanguageIndex), 57);
}

void PrintAlarmLegend21()
{
    const int lang = St().RepLanguage;
    // With an unknown report language the heading and the codes are left out, but the two slash
    // lines are still written.
    const bool known = lang >= 1 && lang <= 3;
    WriteReportLine(QString());
    WriteReportLine(QStringLiteral("////"));
    if (known) {
        WriteRep(kLegendHead);
        // Code 1 starts with "01 ", followed by its text filled with dots, the short name and the
        // mask 00001. The widths 53 and 12 must agree with the heading above the columns.
        for (int n = 1; n <= AlarmCodeCount; ++n)
            WriteReportLine(QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0')) +
                            PadRight(u'.', AlarmCodeText(n, lang), 53) + QStringLiteral("  ") +
                            PadRight(u' ', AlarmCodeShort(n), 12) + u' ' + AlarmCodeMask(n));
    }
    WriteReportLine(QStringLiteral("/////"));
    WriteReportLine(QString());
}

QString AlarmCodesCaption() { return Ui(kCaption); }
QString AlarmCodesHeading() { return Ui(kHeading); }
QString AlarmCodesColumns() { return Ui(kColumns); }
QString AlarmCodesExit() { return Ui(kExit); }
