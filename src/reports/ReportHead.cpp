/*
 * Starts a report run and writes the text around its tables: title, head and footer.
 * StartReportFile must succeed first: it turns the chosen dates into the RepBeg and RepEnd texts
 * in the program state and opens the day file, and the other functions read those texts and send
 * their lines through WriteReportLine. The period choice selects the wording in the title, head
 * and footer alike, while IsComplexForm switches the head between its two layouts. Read warnings
 * are in the interface language, the rest in the report language.
 */
#include "reports/ReportHead.h"

#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPreview.h"
#include "reports/ReportSeams.h"
#include "reports/ReportTexts.h"
#include "reports/ReportHeadings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <algorithm>

namespace {

// Title line pieces.
constexpr Tri kWordData = {"дані", "данные", "data"};
constexpr Tri kWordAlarms = {"авр. ситуац.", "авр. ситуац.", "alarm situat"};
constexpr Tri kWordInterventions = {"втруч. опер.", "вмешат. опер.", "oper. interv."};
constexpr Tri kWordGeneral = {"загальний", "общий", "general"};
// The star that ends this piece and the one that starts kTitleFor or kTitleFrom enclose the
// content word, so the pieces must be changed together.
constexpr Tri kTitleMonth = {"/місячній звіт *", "/месячный отчет *", "/monthly report *"};
constexpr Tri kTitleDay = {"/добовий звіт *", "/суточный отчет *", "/daily report *"};
constexpr Tri kTitlePeriod = {"/звіт за період *", "/отчет за период *", "/period report *"};
constexpr Tri kTitleFor = {"* за ", "* за ", "* for "};
constexpr Tri kTitleFrom = {"* з ", "* с ", "* from "};
// Shared by the title, the head and the footer of a period report.
constexpr Tri kTitleTo = {" по ", " по ", " to "};
constexpr Tri kTitleYear = {" р.", " г.", "y."};
constexpr Tri kTitleCompiled = {" Складен:", " Составлен:", " Compiled:"};

// Read warnings (interface language).
constexpr Tri kNoAlarmRead = {"Увага!!! Не було читання архіву аварій", "Внимание!!! Не было чтения архива аварий",
                              "Attention!!! There was no reading of the alarm archive"};
constexpr Tri kNoChangesRead = {"Увага!!! Не було читання архіву втручань",
                                "Внимание!!! Не было чтения архива вмешательств",
                                "Attention!!! There was no reading of the archive of interventions"};
constexpr Tri kNoHourlyRead = {"Увага!!! Не було читання вартового архів", "Внимание!!! Не было чтения часового архив",
                               "Attention!!! There was no hourly archive reading"};
constexpr Tri kNoDailyRead = {"Увага!!! Не було читання добового архіву", "Внимание!!! Не было чтения суточного архива",
                              "Attention!!! There was no daily archive reading"};
constexpr Tri kHourlyCalc = {"Увага!!! Розрахунок за часовим архівом", "Внимание!!! Расчет по часовому архиву",
                             "Attention!!! Calculation by hourly archive"};

// Head.
const char* const kNoOrganisationRule = "           ________________________________________________________";
constexpr Tri kOrgCaptionCorrector = {"             (назва підприємства, на якому розташован коректор)",
                                      "           (название предприятия, на котором расположен корректор)",
                                      "           (name of the company where the proofreader is located)"};
constexpr Tri kOrgCaptionComplex = {"             (назва підприємства, на якому розташован комплекс)",
                                    "           (название предприятия, на котором расположен комплекс)",
                                    "           (name of the enterprise where the complex is located)"};
// Leaves a bracket open for the volume unit; kPerHour closes it.
constexpr Tri kContractLoad = {"Договорне навантаження Qст.у (", "Договорные обязательства Qст.у (",
                               "Contractual obligations Qst.c ("};
constexpr Tri kPerHour = {"/год) ", "/час) ", "/hour) "};
constexpr Tri kHeadDay = {"                           ДОБОВИЙ  ЗВІТ", "                           СУТОЧНЫЙ ОТЧЕТ",
                          "                           DAILY REPORT"};
constexpr Tri kHeadDayFor = {"         ЗА ДОБУ : ", "        ЗА СУТКИ : ", "        FOR DAY  : "};
constexpr Tri kHeadDayYear = {" р.", " г.", " y."};
constexpr Tri kHeadMonth = {"                           МІСЯЧНИЙ  ЗВІТ", "                           МЕСЯЧНЫЙ ОТЧЕТ",
                            "                           MONTHLY REPORT"};
constexpr Tri kHeadMonthFor = {"         ЗА МІСЯЦЬ : ", "         ЗА МЕСЯЦ  : ", "         FOR MONTH  : "};
constexpr Tri kHeadCompiled = {"      Складен  ", "    Составлен  ", "    Compiled  "};
constexpr Tri kHeadPeriod = {"                           ЗВІТ ЗА ПЕРІОД", "                           ОТЧЕТ ЗА ПЕРИОД",
                             "                           PERIOD REPORT"};
constexpr Tri kHeadPeriodFor = {"         ЗА ПЕРІОД : з ", "         ЗА ПЕРИОД : с ", "         FOR PERIOD :  from "};
constexpr Tri kHeadPeriodCompiled = {"      Складен  ", "     Составлен ", "     Compiled "};
constexpr Tri kGasMeter = {"Лічильник газу   ", "Счетчик  газа    ", "Gas meter    "};
// Only measured, to place the serial caption under the meter line, and not printed. The Ukrainian
// text is one blank longer than in kGasMeter.
constexpr Tri kGasMeter2 = {"Лічильник газу    ", "Счетчик  газа    ", "Gas meter    "};
constexpr Tri kSerialCaption = {"(зав.ном.)", "(зав.ном.)", "(fac.num.)"};

// Corrector line.
constexpr Tri kCorrector = {"Коректор  ", "Корректор ", "Corrector "};
constexpr Tri kPipelineAfter = {"         Трубопровід ", "         Трубопровод ", "         Pipeline    "};
constexpr Tri kCorrectorCaption = {"                   (зав.ном.)                    (ім’я нитки)",
                                   "                   (зав.ном.)                    (имя  нитки)",
                                   "                   (fact.num.)                   (thread name)"};
constexpr Tri kComplex = {"Комплекс  ", "Комплекс  ", "Complex   "};
constexpr Tri kFactoryNumber = {"    Заводський номер ", "    Заводской номер ", "    Factory number "};
constexpr Tri kPipeline = {"Трубопровід  ", "Трубопровод  ", "Pipeline     "};
const char* const kNoPipeline = "________________________";
constexpr Tri kThreadCaption = {"                   (ім’я нитки)", "                      (имя  нитки)",
                                "                      (thread name)"};

// Footer.
constexpr Tri kSupplier = {"Представник постачальника ______________________________",
                           "Представитель поставщика  ______________________________",
                           "Supplier Representative  ______________________________"};
constexpr Tri kConsumer = {"Представник споживача __________________________________",
                           "Представитель потребителя ______________________________",
                           "Consumer Representative ______________________________"};
constexpr Tri kEndDay = {"           Кінець добового звіту за  ", "           Конец суточного отчета за ",
                         "           End of daily report for "};
constexpr Tri kEndMonth = {"           Кінець місячного звіту за  ", "           Конец месячного отчета за  ",
                           "           End of monthly report for "};
constexpr Tri kEndPeriod = {"     Кінець звіту за період з ", "     Конец отчета за период c ",
                            "     End of the report for the period from"};
constexpr Tri kEndYear = {"р.", "г.", "y."};
const char* const kFooterRule = "    ______________________________________________________________________";
constexpr Tri kNote1 = {"      Прімитки - У звіти: р.у.-робочі умови,ст.у.-стандартні умови.",
                        "      Примечание - В отчете: р.у.- рабочие условия,ст.у.-стандартные условия",
                        "      Note - In the report: w.c. - operating conditions, st.c. - standard conditions"};
constexpr Tri kNote2 = {"                          В - аварійна. ситуація, И - втруч. опер.",
                        "                             В - внешт. ситуац. , И - вмешат. опер.",
                        "                             В - alarm situation , И - operator interv."};

QString u8(const char* text) { return QString::fromUtf8(text); }

// Checks one picker date; false after the date message.
bool takeDate(const QDate& picker, QString& date, QString& day, QString& month, QString& year,
              QString& monthYear)
{
    const QString text = picker.toString(QStringLiteral("dd.MM.yyyy"));
    const QString parsed = ParseDateText(text);
    if (parsed.isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + text);
        return false;
    }
    // The outputs are set only once the text has parsed. The cuts rely on two-digit day and month
    // with one separator after each: 05.03.2024 gives day 05, month 03, year 2024, and a month
    // text of 03, DateSep and 2024.
    date = parsed;
    day = parsed.mid(0, 2);
    month = parsed.mid(3, 2);
    year = parsed.mid(6, 4);
    monthYear = month + St().DateSep + year;
    return true;
}

// The head puts three blanks between date and time; the title builds its own text with one.
QString compiledAt() { return TodayText() + QStringLiteral("   ") + TimeNowHHmmss(); }

// Names the archives that were not read, as far as the chosen period needs them. Alarms and
// interventions matter to every period, the hourly archive only to a day report, the daily one to
// month and period reports. A month report with flags 5 and 3 at zero and flag 6 set gets the
// alarm and the daily warning.
void writeReadWarnings()
{
    const ProgramState& s = St();
    const RepPeriod period = RepChoices().period;
    if (!RepChoices().printBD && !s.IsNewCor) {
        if (s.ReadItemFlags[5] == 0)
            WriteReportLine(Ui(kNoAlarmRead));
        if (s.ReadItemFlags[6] == 0)
            WriteReportLine(Ui(kNoChangesRead));
        if (period == RepPeriod::Day && s.ReadItemFlags[2] == 0)
            WriteReportLine(Ui(kNoHourlyRead));
        if ((period == RepPeriod::Month || period == RepPeriod::Period) && s.ReadItemFlags[3] == 0)
            WriteReportLine(Ui(kNoDailyRead));
    }
    // Stands outside the test above, so the note also appears for printBD and for IsNewCor
    // devices.
    if (s.TotalsFromHourly)
        WriteReportLine(Ui(kHourlyCalc));
}

// Heading, empty line, then one line with the report dates and the time of compiling. Only the day
// form adds the year word, and a period outside the three cases writes nothing.
void writeKindBlock()
{
    const ProgramState& s = St();
    switch (RepChoices().period) {
    case RepPeriod::Day:
        WriteRep(kHeadDay);
        WriteReportLine(QString());
        WriteReportLine(Rep(kHeadDayFor) + s.RepBegDate + Rep(kHeadDayYear) + Rep(kHeadCompiled) + compiledAt());
        break;
    case RepPeriod::Month:
        WriteRep(kHeadMonth);
        WriteReportLine(QString());
        WriteReportLine(Rep(kHeadMonthFor) + s.RepBegMonthYear + Rep(kHeadCompiled) + compiledAt());
        break;
    case RepPeriod::Period:
        WriteRep(kHeadPeriod);
        WriteReportLine(QString());
        WriteReportLine(Rep(kHeadPeriodFor) + s.RepBegDate + Rep(kTitleTo) + s.RepEndDate +
                        Rep(kHeadPeriodCompiled) + compiledAt());
        break;
    default:
        break;
    }
}

} // namespace

// ModelHF overrides the other two flags: Model101 together with ModelHF still gives the corrector
// form. The head and the corrector line both ask here, so that caption, number line and gas meter
// block stay in the same form.
bool IsComplexForm() { return (St().Model101 || St().Model201) && !St().ModelHF; }

bool StartReportFile()
{
    ProgramState& s = St();
    const ReportChoices& c = RepChoices();
    Preview().clear();
    if (!takeDate(c.begDate, s.RepBegDate, s.RepBegDay, s.RepBegMonth, s.RepBegYear, s.RepBegMonthYear))
        return false;
    QString endDate, endDay, endMonth, endYear, endMonthYear;
    // The begin texts are already stored at this point, so after a false return the state can hold
    // a new begin beside older end parts. The dates count only after true.
    if (!takeDate(c.endDate, endDate, endDay, endMonth, endYear, endMonthYear))
        return false;
    s.RepEndDate = endDate;
    // Only a period report uses the end date, so the order is not checked for day and month. Equal
    // dates pass and give a period of one day.
    if (c.period == RepPeriod::Period && c.endDate < c.begDate) {
        ErrorBox(Tx(ReportTexts, ReportRow::BeginAfterEnd));
        return false;
    }
    s.RepEndDay = endDay;
    s.RepEndMonth = endMonth;
    s.RepEndYear = endYear;
    s.RepEndMonthYear = endMonthYear;
    // Opened last, so a rejected date leaves the previous RepDay as it was.
    return OpenReportFile();
}

// Joins the pieces into one line between slashes. A day report with data in English begins "/daily
// report *data* for ", followed by the date, "y." and the compile time. Without a content choice
// the two stars stand side by side, and an unknown period gives an empty line.
void PrintReportTitle()
{
    const ProgramState& s = St();
    QString word;
    switch (RepChoices().content) {
    case RepContent::Data: word = Rep(kWordData); break;
    case RepContent::Alarms: word = Rep(kWordAlarms); break;
    case RepContent::Interventions: word = Rep(kWordInterventions); break;
    case RepContent::General: word = Rep(kWordGeneral); break;
    case RepContent::None: break;
    }
    const QString compiled = Rep(kTitleCompiled) + TodayText() + u' ' + TimeNowHHmmss() + u'/';
    switch (RepChoices().period) {
    case RepPeriod::Month:
        WriteReportLine(Rep(kTitleMonth) + word + Rep(kTitleFor) + s.RepBegMonthYear + compiled);
        break;
    case RepPeriod::Day:
        WriteReportLine(Rep(kTitleDay) + word + Rep(kTitleFor) + s.RepBegDate + Rep(kTitleYear) + compiled);
        break;
    case RepPeriod::Period:
        WriteReportLine(Rep(kTitlePeriod) + word + Rep(kTitleFrom) + s.RepBegDate + Rep(kTitleTo) +
                        s.RepEndDate + compiled);
        break;
    default:
        WriteReportLine(QString());
        break;
    }
}

// The division drops the remainder: a name of 20 characters gets 25 blanks and one of 21 gets 24.
// From 69 characters on the result would be zero or negative, so the lower limit of one blank
// applies; long names are not cut. An empty name gives a line of 35 blanks.
QString CentredOrganisation(const QString& enterprise)
{
    const QString name = CollapseSpaces(enterprise);
    const int blanks = std::max(1, (70 - int(name.size())) / 2);
    return QString(blanks, u' ') + name;
}

// The name line is written even when it is blank; the underline then follows as a line of its own,
// so the head is one line longer.
void PrintOrganisationLines(const Tri& caption)
{
    const QString enterprise = CorText("LabeledEdit29");
    WriteReportLine(CentredOrganisation(enterprise));
    if (CollapseSpaces(enterprise).isEmpty())
        WriteReportLine(u8(kNoOrganisationRule));
    WriteRep(caption);
}

// The order of the calls is the layout of the page, with the warnings above the organisation. The
// form is read once for the caption and the gas meter block, and PrintCorrectorLine works it out
// again from the same flags.
void PrintReportHead()
{
    const QString meterType = CorText("ComboBox2");
    const bool complex = IsComplexForm();
    writeReadWarnings();
    PrintOrganisationLines(complex ? kOrgCaptionComplex : kOrgCaptionCorrector);
    WriteReportLine(QString());
    WriteReportLine(Rep(kContractLoad) + VolumeUnitName(IsMassUnitMode()) + Rep(kPerHour) + CorText("LabeledEdit12"));
    WriteReportLine(QString());
    WriteReportLine(QString());
    writeKindBlock();
    WriteReportLine(QString());
    PrintCorrectorLine();
    WriteReportLine(QString());
    // In the complex form the meter type is already part of the line from PrintCorrectorLine, so
    // this block is left out.
    if (!complex) {
        WriteReportLine(Rep(kGasMeter) + meterType + QStringLiteral("  ") + CorText("LabeledEdit10"));
        // The caption is set flush right at this width to fall under the serial number. In Russian
        // the label has 17 characters, so a meter type of 5 gives 17 + 5 + 11 = 33: the caption
        // ends in column 33, while the number starts in column 25, after two blanks.
        const int width = int(Rep(kGasMeter2).size() + meterType.size()) + 11;
        WriteReportLine(PadLeft(u' ', Rep(kSerialCaption), width));
    }
    WriteReportLine(QString());
}

// The corrector form puts model, number and pipeline on one line and fills the number with zeros
// to six places, so 1234 becomes 001234. The complex form spreads them over separate lines and
// prints the number as it stands.
void PrintCorrectorLine()
{
    const QString pipeline = CorText("LabeledEdit28");
    if (!IsComplexForm()) {
        WriteReportLine(Rep(kCorrector) + St().ModelName + u' ' + PadLeft(u'0', CorText("StaticText1"), 6) +
                        Rep(kPipelineAfter) + pipeline);
        WriteRep(kCorrectorCaption);
        return;
    }
    // The field that holds the factory number depends on the device: StaticText1 with IsNewCor,
    // StaticText_FZL without.
    WriteReportLine(Rep(kComplex) + CorText("ComboBox2") + Rep(kFactoryNumber) +
                    CorText(St().IsNewCor ? "StaticText1" : "StaticText_FZL"));
    WriteReportLine(QString());
    // Only this form prints an underline for a missing pipeline name; the corrector form leaves
    // the place empty.
    WriteReportLine(Rep(kPipeline) + (pipeline.isEmpty() ? u8(kNoPipeline) : pipeline));
    WriteRep(kThreadCaption);
}

// Writes the alarm legend if chosen, the signature lines, the closing line with the report dates,
// the rule and the notes. The dates are the texts kept by StartReportFile, so they agree with
// those in the title and head.
void PrintReportFooter()
{
    const ProgramState& s = St();
    if (RepChoices().alarmCodes) {
        // The legend depends on the device: without IsNewCor the first one runs whatever the
        // edition, with it the second one runs, except in edition 3, which gets none.
        if (!s.IsNewCor)
            RunSeam(QStringLiteral("PrintAlarmLegend"));
        else if (s.Edition != 3)
            RunSeam(QStringLiteral("PrintAlarmLegend21"));
    }
    // Edition 6 has neither signature lines nor the notes at the end, but keeps the closing line
    // and the rule.
    if (s.Edition != 6) {
        WriteReportLine(QString());
        WriteRep(kSupplier);
        WriteReportLine(QString());
        WriteRep(kConsumer);
    }
    WriteReportLine(QString());
    switch (RepChoices().period) {
    case RepPeriod::Day: WriteReportLine(Rep(kEndDay) + s.RepBegDate + Rep(kEndYear)); break;
    case RepPeriod::Month: WriteReportLine(Rep(kEndMonth) + s.RepBegMonthYear + Rep(kEndYear)); break;
    case RepPeriod::Period:
        WriteReportLine(Rep(kEndPeriod) + s.RepBegDate + Rep(kEndYear) + Rep(kTitleTo) + s.RepEndDate + Rep(kEndYear));
        break;
    default: break;
    }
    WriteReportLine(QString());
    WriteReportLine(u8(kFooterRule));
    if (s.Edition != 6) {
        WriteRep(kNote1);
        WriteRep(kNote2);
    }
}
