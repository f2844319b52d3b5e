/*
 * Lays out the corrector's parameters as fixed-width report lines. Values are mostly the texts of
 * window fields, fetched by name through cor, with a few taken from the parameter texts by row
 * number; labels come in three languages and are chosen when the line is written. The Print
 * functions send their lines straight to the open report through WriteReportLine, so the order of
 * calls is the order on paper. PrintDeviceHeader and PrintPassportAndParams join smaller blocks
 * and can also finish the report, which has to come after the last block.
 */
#include "reports/ReportParamBlock.h"

#include "classic/ClassicState.h"
#include "classic/MeterCoefs.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportIntro.h"
#include "reports/ReportProgParams.h"
#include "reports/ReportRun.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

QString blanks(int n) { return QString(n, u' '); }

// ---- classic block ----

const ParamRowLabels kBlockRows = {
    {"Контрактна доба    ", "Контрактные сутки  ", "Contract day  "},
    {"Контрактна година  ", "Контрактное время  ", "Contract time      "},
    {"Кстиск.            ", "Ксжим.             ", "Кcompr.            "},
    {"Густина(кг/м.куб)  ", "Плотность(кг/м.куб)", "Density (kg/m.cube)"},
    {"Вміст N2 (%)       ", "Содерж. N2 (%)     ", "Contents N2 (%)    "},
    {"Вміст CO2 (%)      ", "Содерж. CO2 (%)    ", "CO2 content (%)    "},
    {"| Рст.у.", "| Рст.у.", "| Рstd. "},
    {"| Qmin р.у.", "| Qmin р.у.", "| Qmin w.c."},
    {"| Qmax р.у.", "| Qmax р.у.", "| Qmax w.c."},
    {"| К-т імп/м.куб        ", "| К-во имп/м.куб       ", "| Num. of pulses/m.cube"},
    {"| ДУ                   ", "| ДУ                   ", "| ДУ                   "},
    {"| Qtrs р.у.", "| Qtrs р.у.", "| Qtrs w.c."},
    {"| Qtrn р.у.", "| Qtrn р.у.", "| Qtrn w.c."},
    {"| Pбар", "| Pбар", "| Pbar"},
    {"|Pнадл", "| Pизб", "| Pexc"},
    {"| Tmin (град.С) ", "| Tmin (град.С) ", "| Tmin (degr.C) "},
    {"| Tmax (град.С) ", "| Tmax (град.С) ", "| Tmax (degr.C) "},
    Ui,
};
// The trailing blanks in these labels are part of the column layout: a changed text must keep its
// length, or the values after it shift.
constexpr Tri kFlowUnit = {"(м.куб/год) ", "(м.куб/час) ", "(m3/hour) "};
constexpr Tri kHeatValue = {"Вища теплота згоряння", "Высшая теплота сгорания", "Heat of combustion"};
constexpr Tri kHeatUnit = {"МДж/м.куб", "МДж/м.куб", "MJ/m.cub."};
constexpr Tri kSensors = {"Стан  датчиків               ", "Состояние датчиков           ",
                          "Sensor status                "};
constexpr Tri kTconst = {"Tconst (град.С)", "Tconst (град.С)", "Tconst (degr.C)"};
constexpr Tri kVconstHour = {"Vconst р.у.(м.куб/год) ", "Vconst р.у.(м.куб/час) ", "Vconst w.c.(m.cube/h.)"};
constexpr Tri kVconstDay = {"Vconst р.у.(м.куб/доб) ", "Vconst р.у.(м.куб/сут) ", "Vconst w.c.(m.cube/day)"};
constexpr Tri kQminOn = {"Qmin, при Q<Qmin ?           УВІМКНЕНО", "Qmin, при Q<Qmin ?           ВКЛЮЧЕНО",
                         "Qmin, when Q<Qmin ?          INCLUDED"};
constexpr Tri kQminOff = {"Qmin, при Q<Qmin ?           ВИМКНЕНО", "Qmin, при Q<Qmin ?           ВЫКЛЮЧЕНО",
                          "Qmin, when Q<Qmin ?          TURNED OFF"};
constexpr Tri kErrorShare = {"Облік Qmin<Q<Qtrn % похибки  ", "Учет Qmin<Q<Qtrn % погрешности  ",
                             "Accounting for Qmin<Q<Qtrn % error "};

// ---- telemetry header ----

const char* const kHeaderRule = "----------------------------------------";
constexpr Tri kPrintDate = {"Дата друку................", "Дата печати...............", ""};
constexpr Tri kDeviceNumber = {"Зав.номер приладу.........", "Зав.номер прибора.........", ""};
constexpr Tri kOrganisation = {"Організація...............", "Организация...............", ""};
constexpr Tri kAddress = {"Адреса....................", "Адрес.....................", ""};
constexpr Tri kAccount = {"Особистий рахунок.........", "Лицевой счет..............", ""};
constexpr Tri kInputCode = {"Код введення..............", "Код ввода.................", ""};
constexpr Tri kMeterName = {"Назва лічильника..........", "Название счетчика.........", ""};
constexpr Tri kMeterSerial = {"           зав.ном........", "           зав.ном........", ""};

// ---- contract blocks ----

constexpr Tri kWinterSummer = {"Автопереведення З/Л    ", "Автоперевод ЗИМА/ЛЕТО  ", "Automatic transfer R/L "};
constexpr Tri kWinterSummerShort = {"Автопереведення З/Л.......", "Автоперевод ЗИМА/ЛЕТО.....",
                                    "Automatic transfer R/L...."};
constexpr Tri kPulsesW = {"| К-т імп/м.куб         ", "| К-во имп/м.куб        ", "| Num. of pulses/m.cube "};
constexpr Tri kMeterReading = {"Покази лічильника            ", "Показания счетчика           ",
                               "Meter reading                "};
constexpr Tri kMeterUnit = {" (м.куб)", " (м.куб)", " (m.cube)"};
constexpr Tri kContractTimeNew = {"Контрактна година    ", "Контрактное время    ", "Contract time        "};
constexpr Tri kPulsesNew = {"| К-т імп/м.куб          ", "| К-во имп/м.куб         ", "| Numb. of pulses/m.cube "};
constexpr Tri kQmaxNew = {"Qmax р.у.", "Qmax р.у.", "Qmax w.c."};
constexpr Tri kQminNew = {"| Qmin р.у. ", "| Qmin р.у. ", "| Qmin w.c. "};
constexpr Tri kQtrsNew = {"Qtrs р.у.", "Qtrs р.у.", "Qtrs w.c."};
constexpr Tri kQtrnNew = {"| Qtrn р.у. ", "| Qtrn р.у. ", "| Qtrn w.c. "};
constexpr Tri kFlowUnitNew = {"(м.куб/год) ", "(м.куб/час) ", "(m.cub./h.) "};

// ---- passport ----

constexpr Tri kLastCorrection = {"Дата останньої корекції...", "Дата последней  коррекции.",
                                 "Date of last correction..."};
constexpr Tri kPrintDateP = {"Дата друку................", "Дата печати...............", "Print Date................"};
constexpr Tri kOwner = {"Bласник...................", "Bладелец..................", "Owner....................."};
const char* const kEic = "EIC.......................";
constexpr Tri kAccountP = {"Особистий рахунок.........", "Лицевой счет..............", "Personal account.........."};
constexpr Tri kAddressP = {"Адреса....................", "Адрес.....................", "The address..............."};
const char* const kDeviceSerial = "ДГФ зав.ном...............";
constexpr Tri kGasMeter = {"Лічильник газу............", "Счетчик газа..............", "Gas meter................."};
constexpr Tri kFactoryNumber = {"       зав.ном............", "       зав.ном............",
                                "       factory number....."};

QString cor(const char* name) { return CorText(name); }

QString unitInBrackets() { return u'(' + Cls().PressUnitText + u')'; }

// Pads the left cell to 27 characters and the middle one to 32, so the right cell starts after 59.
// A left label of 19 characters therefore leaves 8 for its value.
void row3(const QString& left, const QString& middle, const QString& right)
{
    WriteReportLine(PadRight(u' ', left, 27) + PadRight(u' ', middle, 32) + right);
}

// These models show barometric and excess pressure in the right column, where the others show Pmin
// and Pmax, and they get no Pconst line.
bool lineT201() { return St().ModelT || St().Model201; }

// Compares the displayed text, not an item index, so the combo's wording must match entry 0 of
// OnOffTexts exactly.
bool switchedOn(const char* combo) { return cor(combo) == Tx(OnOffTexts, 0); }

QString printDateValue() { return TodayText() + QStringLiteral(" / ") + TimeNowHHmm(); }

// The flow-limit lines of the newer devices' contract blocks.
void flowLimitLines(const char* qmax, const char* qmin, const char* qtrs, const char* qtrn)
{
    // The left half is padded so that the bar of the right half lines up in both lines: in
    // Ukrainian, 9 characters of label, 12 of unit and 6 of value put it after 27. All four
    // parameters are plain field names, so swapped arguments compile and print a value under the
    // wrong label.
    const QString f = Rep(kFlowUnitNew);
    WriteReportLine(Rep(kQmaxNew) + f + PadRight(u' ', cor(qmax), 6) + Rep(kQminNew) + f + cor(qmin));
    WriteReportLine(Rep(kQtrsNew) + f + PadRight(u' ', cor(qtrs), 6) + Rep(kQtrnNew) + f + cor(qtrn));
}

// Standalone printouts show the meter reading from the given field; inside a corrector report the
// field is not read and the start volumes are printed instead.
void meterOrStartVolumes(bool meter, const char* field)
{
    if (meter)
        WriteReportLine(Rep(kMeterReading) + cor(field) + Rep(kMeterUnit));
    else
        PrintStartVolumesFromGrid(St().QDel);
}

} // namespace

// Collapsing and trimming serve only the test for blankness; a value with any text is returned
// with its own blanks untouched.
QString ValueOrDashes(const QString& value)
{
    return TrimSpaces(CollapseSpaces(value)).isEmpty() ? QString(32, u'-') : value;
}

// One MPa is about 10.2 kgf/cm2, so the converted number is some ten times smaller; it gets five
// decimals instead of four to keep about the same resolution. The width stays 9 either way, so the
// column does not move.
QString ParamPressureText(int row)
{
    const double v = StrToDoubleChecked(StripSpaces(ParRowText(row)));
    return PressureInMPa() ? FormatReal(v / KgfPerMPa, 9, 5) : FormatReal(v, 9, 4);
}

// Builds the rows cell by cell, each cell chosen by model and gas mode. A cell that does not apply
// is filled with blanks or a lone bar rather than left out, so the other columns keep their place.
void PrintParamRows(const ParamRowLabels& l)
{
    const ProgramState& s = St();
    // Left labels go through Rep, while most middle and right ones go through this function, so
    // the two sides can follow different language settings. A label set must supply it: calling an
    // empty std::function throws.
    const auto mid = l.middle;
    const QString flow = Rep(kFlowUnit);
    const QString unit = PadRight(u' ', unitInBrackets(), 10);
    const bool fixed = Cls().FixedKsg;
    const bool techGas = IsTechGasMode();

    // With IsTechGasMode on, the method is replaced by a bar set at the end of 27 characters.
    const QString method = techGas ? PadLeft(u' ', QStringLiteral("|"), 27)
                                   : QStringLiteral("| Метод ") + PadLeft(u' ', MethodText(ParByte(2, 2), false), 14);
    // The six blanks bring the value under those of the rows below: 17 characters of label and 6
    // blanks make 23, the same as the 11 of "| Qmin р.у." and the 12 of the Ukrainian flow unit.
    row3(Rep(l.contractDay) + cor("LabeledEdit17"), QStringLiteral("| Tст.у.(град.С) ") + blanks(6) + cor("LabeledEdit25"),
         method);
    row3(Rep(l.contractTime) + cor("MaskEdit3"),
         mid(l.pst) + PadRight(u' ', unitInBrackets(), 13) + QStringLiteral("  ") + cor("LabeledEdit24"),
         lineT201() ? mid(l.baro) + unit + ParamPressureText(67) : QStringLiteral("| Pmin") + unit + cor("LabeledEdit20"));
    // FixedKsg prints the fixed factor in place of the density.
    row3(fixed ? Rep(l.fixedFactor) + cor("LabeledEdit4") : Rep(l.density) + cor("LabeledEdit1"),
         mid(l.qmin) + flow + cor("LabeledEdit5"),
         lineT201() ? mid(l.excess) + unit + ParamPressureText(66) : QStringLiteral("| Pmax") + unit + cor("LabeledEdit21"));
    // The N2 and CO2 cells are blank for a fixed factor and also under IsTechGasMode; in the
    // latter case alone the density above is still printed.
    const bool noGasShares = fixed || techGas;
    row3(noGasShares ? blanks(27) : Rep(l.n2) + cor("LabeledEdit3"), mid(l.qmax) + flow + cor("LabeledEdit6"),
         mid(l.tmin) + cor("LabeledEdit22"));
    const QString pulses = cor((s.Model101 || s.Model201) ? "Edit_ImpRot" : "ComboBox9");
    // Model102 shows a size where the other models show the pulse count, and it gets no Qtrn row
    // below.
    row3(noGasShares ? blanks(27) : Rep(l.co2) + cor("LabeledEdit2"),
         s.Model102 ? mid(l.size) + K300SizeText() : mid(l.pulses) + pulses, mid(l.tmax) + cor("LabeledEdit23"));
    // The value is padded to 9 because 23 characters of label and unit plus 9 fill the 32 of the
    // middle column, which puts the closing bar right after it.
    row3(blanks(27), mid(l.qtrs) + flow + PadRight(u' ', cor("LabeledEdit9"), 9), QStringLiteral("|"));
    if (!s.Model102)
        row3(blanks(27), mid(l.qtrn) + flow + PadRight(u' ', cor("LabeledEdit8"), 9), QStringLiteral("|"));
}

void PrintParamBlock()
{
    const ProgramState& s = St();
    // With the parameters not chosen, the start volumes are still printed, followed by the blank
    // line that separates them from what comes next.
    if (!RepChoices().parameters) {
        PrintStartVolumesFromGrid(s.QDel);
        WriteReportLine(QString());
        return;
    }
    PrintParamRows(kBlockRows);
    // The heat of combustion needs both the firmware feature and the energy choice; its unit goes
    // on a line of its own.
    if (s.Fw47bFeatures && RepChoices().energy) {
        WriteReportLine(Ui(kHeatValue) + u' ' + cor("LabeledEdit_HvGc"));
        WriteReportLine(u'(' + Ui(kHeatUnit) + u')');
    }
    WriteReportLine(QString());
    PrintStartVolumesFromGrid(s.QDel);
    WriteReportLine(QString());
    WriteReportLine(Rep(kSensors) + cor("ComboBox10"));
    // Labels are padded to 29 characters, the length of the sensor label above, so these values
    // start in one column.
    WriteReportLine(PadRight(u' ', Ui(kTconst), 29) + cor("LabeledEdit27"));
    if (!lineT201())
        WriteReportLine(PadRight(u' ', QStringLiteral("Pconst ") + unitInBrackets(), 29) + cor("LabeledEdit26"));
    // The constant flow is per hour for IsNewCor and per day otherwise, each read from its own
    // field; unit and field must be changed together.
    if (s.IsNewCor)
        WriteReportLine(PadRight(u' ', Rep(kVconstHour), 29) + cor("eQconst"));
    else
        WriteReportLine(PadRight(u' ', Rep(kVconstDay), 29) + cor("LabeledEdit11"));
    // Model102 has no lines for Qmin handling and error share, just as its rows above have no
    // Qtrn.
    if (!s.Model102) {
        WriteRep(switchedOn("ComboBox8") ? kQminOn : kQminOff);
        WriteReportLine(Rep(kErrorShare) + TrimSpaces(ParRowText(62)));
    }
    WriteReportLine(QString());
}

void PrintHeaderLines()
{
    const auto line = [](const Tri& label, const QString& value) { WriteReportLine(Rep(label) + ValueOrDashes(value)); };
    WriteReportLine(u8(kHeaderRule));
    WriteReportLine(Rep(kPrintDate) + printDateValue());
    const QString number = cor("lNameCorrTM");
    // A blank number is passed on unpadded: filled with zeros it would read 000000 and
    // ValueOrDashes would no longer see it as blank. A number such as 1234 becomes 001234.
    line(kDeviceNumber, TrimSpaces(number).isEmpty() ? number : PadLeft(u'0', number, 6));
    line(kOrganisation, cor("lOrg_TM"));
    line(kAddress, cor("lAdr_TM"));
    line(kAccount, cor("lPersAcc"));
    line(kInputCode, cor("lCodW_Ed"));
    if (St().Edition == 5) {
        line(kMeterName, cor("lNameMet"));
        line(kMeterSerial, cor("leNumMeterW"));
    }
    WriteReportLine(QString());
}

// Editions 5 and 6 add their own contract block; any other edition gets the header lines alone. In
// edition 5 the finish flag also selects the meter reading instead of the start volumes.
void PrintDeviceHeader(bool finish)
{
    PrintHeaderLines();
    if (St().Edition == 5)
        PrintContractParams(finish);
    else if (St().Edition == 6)
        PrintContractParamsShort();
    if (finish)
        FinishReport();
}

// Reads the fields whose names end in W, while PrintParamBlockNew prints the same flow limits from
// the LabeledEdit fields.
void PrintContractParams(bool meter)
{
    WriteReportLine(Rep(kWinterSummer) + PadRight(u' ', cor("cbWinterSum_TM"), 6) + Rep(kPulsesW) + cor("leKimpW"));
    flowLimitLines("leQmaxW", "leQminW", "leQtrsW", "leQtrnW");
    meterOrStartVolumes(meter, "leMeterW");
    WriteReportLine(QString());
}

// Edition 6 prints only the winter/summer setting: no pulses, flow limits or volumes.
void PrintContractParamsShort()
{
    WriteReportLine(Rep(kWinterSummerShort) + PadRight(u' ', cor("cbWinterSum_TM"), 6));
    WriteReportLine(QString());
}

// Owner, account, address and gas meter show dashes when blank; the EIC and the meter's factory
// number are printed as they stand.
void PrintPassportBlock()
{
    WriteReportLine(u8(kHeaderRule));
    WriteReportLine(Rep(kLastCorrection) + LastCorrectionText());
    WriteReportLine(Rep(kPrintDateP) + printDateValue());
    WriteReportLine(Rep(kOwner) + ValueOrDashes(cor("LabeledEdit29")));
    WriteReportLine(u8(kEic) + cor("leEIC"));
    WriteReportLine(Rep(kAccountP) + ValueOrDashes(cor("leIdentDGF")));
    WriteReportLine(Rep(kAddressP) + ValueOrDashes(cor("LabeledEdit28")));
    WriteReportLine(u8(kDeviceSerial) + PadLeft(u'0', cor("StaticText1"), 6));
    WriteReportLine(Rep(kGasMeter) + ValueOrDashes(cor("ComboBox2")));
    WriteReportLine(Rep(kFactoryNumber) + cor("LabeledEdit10"));
    WriteReportLine(QString());
}

void PrintParamBlockNew(bool meter)
{
    WriteReportLine(Rep(kContractTimeNew) + cor("MaskEdit3") + Rep(kPulsesNew) + cor("ComboBox9"));
    // The order is Qmax, Qmin, Qtrs, Qtrn, which flowLimitLines expects; PrintParamRows reads the
    // same four fields.
    flowLimitLines("LabeledEdit6", "LabeledEdit5", "LabeledEdit9", "LabeledEdit8");
    meterOrStartVolumes(meter, "LabeledEdit7");
    WriteReportLine(QString());
}

void PrintPassportAndParams(bool meter)
{
    PrintPassportBlock();
    PrintParamBlockNew(meter);
    // Finishing comes last, once both blocks are written. With meter false the report stays open
    // for the caller to continue.
    if (meter)
        FinishReport();
}
