/*
 * Writes the passport of a corrector's programmed parameters as report lines.
 * PrintParamPassportReport chooses the layout by edition; the default one runs the title, then the
 * parameter rows, and finishes the report. The values are read as text from named fields of the
 * corrector window and from the shared state, so those must be filled before the call. The model
 * flags decide which rows and which coefficient tables appear. Everything goes out through
 * WriteReportLine in the order of the calls, so moving a call moves its line on paper.
 */
#include "reports/ReportProgParams.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/MeterCoefs.h"
#include "classic/ParamMemory.h"
#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHead.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportHooks.h"
#include "reports/ReportParamBlock.h"
#include "reports/ReportRun.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"

#include <QTime>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

const char* const kNoCorrection = "------- / ----";

// ---- title ----

constexpr Tri kCaptionCorrector = {"             (назва підприємства, на якому розташован коректор)",
                                   "           (название предприятия, на котором расположен корректор)",
                                   "           (the name of the company where the corrector is located)"};
constexpr Tri kCaptionComplex = {"             (назва підприємства, на якому розташован комплекс)",
                                 "           (название предприятия, на котором расположен комплекс)",
                                 "           (name of the enterprise where the complex is located)"};
constexpr Tri kContract = {"Договорне навантаження Qст.у (", "Договорные обязательства Qст.у (",
                           "Contractual obligations Qst.с ("};
constexpr Tri kPerHour = {"/год) ", "/час) ", "/hour) "};
constexpr Tri kTitle = {"                      ЗАПРОГРАМОВАНІ ПАРАМЕТРИ", "                        ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ",
                        "                        PROGRAMMABLE PARAMETERS"};
constexpr Tri kGasMeter = {"Лічильник газу   ", "Счетчик  газа    ", "Gas meter    "};
// Used for its length only: it places the serial caption. It is 17 characters in each language,
// while the printed English label has 13, so the caption's width does not depend on the language.
constexpr Tri kGasMeterWidth = {"Лічильник газу   ", "Счетчик  газа    ", "Gas meter        "};
constexpr Tri kSerialCaption = {"(зав.ном.)", "(зав.ном.)", "(fac.num.)"};
constexpr Tri kLastCorrection = {"Дата останньої корекції      ", "Дата последней  коррекции    ",
                                 "Date of last correction      "};
constexpr Tri kPrintDate = {"Дата друку                   ", "Дата печати                  ",
                            "Print Date                   "};

// ---- passport ----

const ParamRowLabels kPassportRows = {
    {"Контрактна доба    ", "Контрактные сутки  ", "Contract day       "},
    {"Контрактна година  ", "Контрактное время  ", "Contract time  "},
    {"Кстиск.            ", "Ксжим.             ", "Kcompr.            "},
    {"Густина(кг/м.куб)  ", "Плотность(кг/м.куб)", "Density (kg/m.cube)"},
    {"Вміст N2 (%)       ", "Содерж. N2 (%)     ", "Content N2 (%)     "},
    {"Вміст CO2 (%)      ", "Содерж. CO2 (%)    ", "Content. CO2(%)    "},
    {"| Рст.у.", "| Рст.у.", "| Рst.c."},
    {"| Qmin р.у.", "| Qmin р.у.", "| Qmin w.c."},
    {"| Qmax р.у.", "| Qmax р.у.", "| Qmax w.c."},
    {"| К-т імп/м.куб        ", "| К-во имп/м.куб       ", "| Num.pulses/m.cube    "},
    {"| ДУ                   ", "| ДУ                   ", "| DN                   "},
    {"| Qtrs р.у.", "| Qtrs р.у.", "| Qtrs w.c."},
    {"| Qtrn р.у.", "| Qtrn р.у.", "| Qtrn w.c."},
    {"| Pбар", "| Pбар", "| Pbar"},
    {"| Pнадл", "| Pизб", "| Pexc"},
    {"| Tmin (град.С) ", "| Tmin (град.С) ", "| Tmin (deg.С) "},
    {"| Tmax (град.С) ", "| Tmax (град.С) ", "| Tmax (deg.С) "},
    Rep,
};
constexpr Tri kTconst = {"Tconst (град.С)", "Tconst (град.С)", "Tconst (deg.С)"};
constexpr Tri kVconstHour = {"Vconst р.у.(м.куб/год) ", "Vconst р.у.(м.куб/час) ", "Vconst w.c.(m.cub./h.) "};
constexpr Tri kVconstDay = {"Vconst р.у.(м.куб/доб) ", "Vconst р.у.(м.куб/сут) ", "Vconst w.c.(m.cub./day) "};
// Carries its own padding to 29 characters, the width labelled() pads to, so that the values line
// up in one column. A new wording has to keep that length.
constexpr Tri kDisplayTime = {"Час індикації                ", "Время индикации              ",
                              "Display time                 "};
constexpr Tri kSensors = {"Стан  датчиків               ", "Состояние датчиков           ",
                          "Sensor status                "};
constexpr Tri kSpeed = {"Швидкість RS-232             ", "Скорость RS-232              ",
                        "RS-232 speed                 "};
constexpr Tri kSpeed2 = {"Швидкість RS-232(2-ой канал) ", "Скорость RS-232(2-ой канал)  ",
                         "RS-232 speed(2nd channel)    "};
constexpr Tri kOperArchive = {"Оперативний архів            ", "Оперативный архив            ",
                              "Operational archive          "};
constexpr Tri kWinterSummerOn = {"Автоперевід ЗИМА/ЛІТО        УВІМКНЕНО", "Автоперевод ЗИМА/ЛЕТО        ВКЛЮЧЕНО",
                                 "Autotransfer WINTER/SUMMER   ON"};
constexpr Tri kWinterSummerOff = {"Автоперевід ЗИМА/ЛІТО        ВИМКНЕНО", "Автоперевод ЗИМА/ЛЕТО        ВЫКЛЮЧЕНО",
                                  "Autotransfer WINTER/SUMMER   OFF"};
constexpr Tri kQminOn = {"Qmin, при Q<Qmin ?           УВІМКНЕНО", "Qmin, при Q<Qmin ?           ВКЛЮЧЕНО",
                         "Qmin, at Q<Qmin ?            ON"};
constexpr Tri kQminOff = {"Qmin, при Q<Qmin ?           ВИМКНЕНО", "Qmin, при Q<Qmin ?           ВЫКЛЮЧЕНО",
                          "Qmin, at Q<Qmin ?            OFF"};
constexpr Tri kErrorShare = {"Облік Qmin<Q<Qtrn % похибки  ", "Учет Qmin<Q<Qtrn % погрешн.  ",
                             "Accounting Qmin<Q<Qtrn % error "};
constexpr Tri kVstdTotal = {"Vстд. ЗАГАЛЬНИЙ              ", "Vстд. ОБЩИЙ                  ",
                            "Vstd. GENERAL                "};
constexpr Tri kMeterReading = {"Покази лічильника            ", "Показания счетчика           ",
                               "Meter reading                "};

// ---- coefficients ----

const char* const kRule = "|-----------------------------------------------------------------------|";
const char* const kPairRule = "|-----------------------------|   |-----------------------------|";
constexpr Tri kMeterTitle = {"                    КОЕФІЦІЄНТИ ЛІЧИЛЬНИКА ИРВИС-К-300 ",
                             "                    КОЭФФИЦИЕНТЫ СЧЕТЧИКА ИРВИС-К-300 ",
                             "                    METER COEFFICIENTS IRVIS-K-300 "};
// This heading exists in two languages only; russian() chooses between them, and an English report
// gets the Ukrainian one.
const char* const kViscosityRu = "        Поправочные коэффициенты, учитывающие вязкость газа";
const char* const kViscosityUa = "        Поправочні коефіцієнти, що враховують в\"язкість газу";
const char* const kRefKqHead = "|п.н|   Ref      |   Kq       |   |п.н|   Ref      |   Kq       |";
const char* const kComplexRu = "               Поправочные коэффициенты ФЗЛ";
const char* const kComplexUa = "                Поправочні коефіцієнти ФЗЛ";
const char* const kQwKqHead = "|п.н|    Qw      |    Kq      |   |п.н|    Qw      |   Kq       |";

QString cor(const char* name) { return CorText(name); }

QString pressUnit() { return Cls().PressUnitText; }

// Pads the label to 29 columns, for labels whose length varies, such as the one with the pressure
// unit in it.
void labelled(const QString& label, const QString& value) { WriteReportLine(PadRight(u' ', label, 29) + value); }

void labelled(const Tri& label, const QString& value) { labelled(Rep(label), value); }

// Compares the shown text with the first of the on/off words, so the combo must hold exactly that
// word; any other text counts as off.
bool isOn(const char* combo) { return cor(combo) == Tx(OnOffTexts, 0); }

// Everything but 2 counts as not Russian, so the callers need no third branch.
bool russian() { return St().RepLanguage == 2; }

// Seven lines of two Ref/Kq (or Qw/Kq) pairs: n on the left, n + 7 on the right.
void pairTable(const char* head, const std::function<QString(int)>& text, int left, int right)
{
    WriteReportLine(u8(kPairRule));
    WriteReportLine(u8(head));
    WriteReportLine(u8(kPairRule));
    // Each half of the table has 3 + 1 + 12 + 1 + 12 = 29 columns between its outer bars, as in
    // the two head lines. Changing a width here means changing the heads and kPairRule as well.
    const auto cell = [](const QString& s) { return PadRight(u' ', s, 12) + u'|'; };
    // text is asked for a pair at 2n + offset and the number after it. With left = 11 and right =
    // 25, row 1 takes 13 and 14 on the left, 27 and 28 on the right; row 7 takes 25 and 26, then
    // 39 and 40. Fourteen values fill a half, so right has to be left + 14.
    for (int n = 1; n <= 7; ++n)
        WriteReportLine(u'|' + PadRight(u' ', QString::number(n), 3) + u'|' + cell(text(2 * n + left)) +
                        cell(text(2 * n + left + 1)) + QStringLiteral("   |") + PadRight(u' ', QString::number(n + 7), 3) +
                        u'|' + cell(text(2 * n + right)) + cell(text(2 * n + right + 1)));
    WriteReportLine(u8(kPairRule));
}

// Accepts a time with or without seconds: "08:15:30" and "08:15" both give "08:15". Text in
// neither form is not refused but cut to its first five characters.
QString hhmm(const QString& time)
{
    for (const char* format : {"HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(time, QLatin1String(format));
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    }
    return time.left(5);
}

} // namespace

QString LastCorrectionText()
{
    // The database is asked only while the report window is open and set to report from it. A
    // record without a date does not end the search: control falls through to the grid.
    if (St().PrintWinOpen && RepChoices().printBD) {
        // Refills the shared LastRecordTable, so it has to run before the row is read.
        ReadLastChangRecord(RepChoices().corIdent);
        const auto& row = Db().LastRecordTable[LastRow::Chang];
        if (!row[2].isEmpty())
            return row[2] + QStringLiteral(" / ") + hhmm(row[3]);
    }
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Interventions);
    const QString first = StripSpaces(g.cell(1, 0));
    if (first.isEmpty())
        return u8(kNoCorrection);
    // toInt gives 0 for text that is not a number. The number in the first data row is compared
    // with the index b, and a first number at or past b counts as no correction.
    const int a = first.toInt();
    const int b = St().PageIndex12[4];
    if (a >= b)
        return u8(kNoCorrection);
    // Counts from the first data row: with a = 3 and b = 10 the row is 10 - 3 + 1 = 8. If the grid
    // has too few rows, its current row stays and is the one read below. The move changes the
    // shared grid's own current row, not a copy.
    if (g.rowCount() > 3 && g.rowCount() >= b)
        g.setRow(b - a + 1);   // refused when it lies outside the grid
    return g.cell(g.row(), 1) + QStringLiteral(" / ") + g.cell(g.row(), 2);
}

// Only the default branch reaches the FinishReport below; editions 3, 5 and 6 hand the whole
// report to a single call and return.
void PrintParamPassportReport()
{
    switch (St().Edition) {
    case 5:
    case 6:
        PrintDeviceHeader(true);
        return;
    case 3:
        PrintPassportAndParams(true);
        return;
    default:
        PrintPassportTitle();
        PrintParamPassport();
        FinishReport();
    }
}

void PrintPassportTitle()
{
    // A complex has its own caption under the organisation lines and gets no gas meter lines.
    const bool complex = IsComplexForm();
    WriteReportLine(QString());
    PrintOrganisationLines(complex ? kCaptionComplex : kCaptionCorrector);
    WriteReportLine(QString());
    WriteReportLine(Rep(kContract) + VolumeUnitName(IsMassUnitMode()) + Rep(kPerHour) + cor("LabeledEdit12"));
    WriteReportLine(QString());
    WriteReportLine(QString());
    WriteRep(kTitle);
    WriteReportLine(QString());
    PrintCorrectorLine();
    WriteReportLine(QString());
    if (!complex) {
        const QString meterType = cor("ComboBox2");
        WriteReportLine(Rep(kGasMeter) + meterType + QStringLiteral("  ") + cor("LabeledEdit10"));
        // The width follows the meter type so that the caption stays near the serial number: a
        // type of five characters gives 17 + 5 + 11 = 33.
        WriteReportLine(PadLeft(u' ', Rep(kSerialCaption), int(Rep(kGasMeterWidth).size() + meterType.size()) + 11));
    }
    WriteReportLine(QString());
    WriteReportLine(Rep(kLastCorrection) + LastCorrectionText());
    WriteReportLine(Rep(kPrintDate) + TodayText() + QStringLiteral(" / ") + TimeNowHHmm());
    WriteReportLine(QString());
}

void PrintParamPassport()
{
    const ProgramState& s = St();
    PrintParamRows(kPassportRows);
    WriteReportLine(QString());
    labelled(kTconst, cor("LabeledEdit27"));
    // These two models have no constant pressure row, though Tconst is printed for every model.
    const bool lineT201 = s.ModelT || s.Model201;
    if (!lineT201)
        labelled(QStringLiteral("Pconst (") + pressUnit() + u')', cor("LabeledEdit26"));
    // The constant flow comes from a different field, with a different unit in its label: per hour
    // for the new correctors, per day for the others.
    if (s.IsNewCor)
        labelled(kVconstHour, cor("eQconst"));
    else
        labelled(kVconstDay, cor("LabeledEdit11"));

    // An invalid QDate turns into an empty string, which is then refused like any date that cannot
    // be parsed. The rows above are already written by then; the passport stops here, and
    // PrintParamPassportReport still finishes the report.
    const QString date = RepChoices().begDate.toString(QStringLiteral("dd.MM.yyyy"));
    if (ParseDateText(date).isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + date);
        return;
    }
    WriteReportLine(Rep(kDisplayTime) + cor("LabeledEdit13") + QStringLiteral(" (сек.)"));
    WriteReportLine(Rep(kSensors) + cor("ComboBox10"));
    WriteReportLine(Rep(kSpeed) + cor("ComboBox6"));
    // The models outside the 102 line. If one of these flags is set together with Model102Mode,
    // the second channel's speed is left out.
    const bool otherLine = s.ModelT || s.ModelFzl || s.Model101 || s.Model201;
    if (s.Model102Mode && !otherLine)
        WriteReportLine(Rep(kSpeed2) + cor("ComboBox_RS2"));
    WriteReportLine(Rep(kOperArchive) + cor("ComboBox4"));
    WriteRep(isOn("ComboBox3") ? kWinterSummerOn : kWinterSummerOff);
    // Model102 and Model102Mode are separate flags: Model102 drops the Qmin rows and adds the
    // meter coefficients, while Model102Mode governs the second speed and the standard volume
    // total.
    if (!s.Model102) {
        WriteRep(isOn("ComboBox8") ? kQminOn : kQminOff);
        WriteReportLine(Rep(kErrorShare) + TrimSpaces(ParRowText(62)));
    }
    if (s.Model102Mode || otherLine)
        WriteReportLine(Rep(kVstdTotal) + cor("LabeledEdit16") + QStringLiteral(" (") +
                        VolumeUnitName(IsMassUnitMode()) + u')');
    WriteReportLine(Rep(kMeterReading) + cor("LabeledEdit7") + QStringLiteral(" (м.куб)"));
    if (s.Model102)
        PrintMeterCoefficients();
    // The factors are printed only once ParViewDone is set; otherwise the passport simply ends
    // without the table.
    if ((s.Model101 || s.Model201) && s.ParViewDone)
        PrintComplexFactors();
}

void PrintMeterCoefficients()
{
    WriteReportLine(QString());
    WriteRep(kMeterTitle);
    WriteReportLine(u8(kRule));
    const auto& names = russian() ? K300CoefNamesRu : K300CoefNamesUa;
    // Coefficients are numbered from 1 and their names from 0, hence k - 1. The columns take 58 +
    // 1 + 12 = 71 places between the outer bars, so kRule has to change with them.
    for (int k = 1; k <= 8; ++k)
        WriteReportLine(u'|' + PadRight(u' ', u8(names[std::size_t(k - 1)]), 58) + u'|' +
                        PadRight(u' ', K300CoefText(k), 12) + u'|');
    WriteReportLine(u8(kRule));
    WriteReportLine(QString());
    WriteReportLine(u8(russian() ? kViscosityRu : kViscosityUa));
    // The pairs start at coefficient 13 and run to 40.
    pairTable(kRefKqHead, K300CoefText, 11, 25);
}

void PrintComplexFactors()
{
    WriteReportLine(QString());
    WriteReportLine(u8(russian() ? kComplexRu : kComplexUa));
    // The numbering starts at 1 here: 2 * 1 - 1 = 1 for the first Qw, with its Kq at 2. The right
    // half starts at 2 * 1 + 13 = 15, and the last value is 28.
    pairTable(kQwKqHead, FzlCoefText, -1, 13);
}
