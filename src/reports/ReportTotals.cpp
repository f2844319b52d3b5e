/*
 * Prints the totals block from the sums that the table printers left in RepTables(). It first
 * settles the meter reading and the standard-volume end total, either by adding the sums to the
 * start values or by taking the kept end reading, and then prints the sums of the period. The end
 * totals are stored in RepTables() before the matching seam runs, because the seam prints them
 * from there. The sums must therefore be complete before the call.
 */
#include "reports/ReportTotals.h"

#include "classic/Units.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportSelect.h"
#include "reports/ReportSeams.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

namespace {

constexpr Tri kWorkLabel = {"Vсум.роб. (м.куб.) = Vроб.+Vроб.авр.  =", "Vсум.раб. (м.куб.) = Vраб.+Vраб.авр.  =",
                            "Vsum.wrk. (m.cub.) = Vwrk.+Vwrk.alr.  ="};
constexpr Tri kStdLabelHead = {"Vсум.ст.у.(", "Vсум.ст.у.(", "Vsum.st.c.("};
constexpr Tri kStdLabelTail = {") = Vст.у+Vст.у.авр. =", ") = Vст.у+Vст.у.авр. =", ") = Vst.c+Vst.c.alr. ="};
// Ukrainian labels of an energy report of the newer firmware.
const char* const kWorkLabelShortUa = "Vсум.роб. (м.куб.) = ";
const char* const kStdLabelShortTailUa = ") = ";
constexpr Tri kMeterLabel = {"Покази лiчильника на кiнец - ", "Показания счетчика на конец - ",
                             "Counter readings at the end - "};
constexpr Tri kDayLabel = {"Того за добу    - ", "Итого за день    - ", "Total for day    - "};
constexpr Tri kMonthLabel = {"Того за місяць   - ", "Итого за месяц   - ", "Total for month   - "};
constexpr Tri kPeriodLabel = {"Того за період  - ", "Итого за период  - ", "Total for period  - "};
constexpr Tri kEnergyLabel = {"Того обсяг теплової енергії E (", "Итого объем тепловой энергии E (",
                              "Total volume energy equivalent E ("};
const char* const kMeterUnit = "(м.куб.)";

QString u8(const char* text) { return QString::fromUtf8(text); }

QString periodLabel()
{
    switch (RepChoices().period) {
    case RepPeriod::Day: return Rep(kDayLabel);
    case RepPeriod::Month: return Rep(kMonthLabel);
    case RepPeriod::Period: return Rep(kPeriodLabel);
    default: return QString();
    }
}

// "a+b=a+b", each with width 9 and `decimals` decimals.
QString sumParts(double a, double b, int decimals)
{
    // The sum is formatted from the unrounded parts. With one decimal, 0.04 and 0.04 print as
    // 0.0+0.0=0.1, because 0.08 rounds up.
    return FormatReal(a, 9, decimals) + u'+' + FormatReal(b, 9, decimals) + u'=' + FormatReal(a + b, 9, decimals);
}

// The number of a kept text; 0 for the empty text.
double keptNumber(const QString& text) { return text.isEmpty() ? 0.0 : StrToDoubleChecked(text); }

} // namespace

void PrintVolumeTotals()
{
    ProgramState& s = St();
    ReportTables& t = RepTables();
    const ReportChoices& c = RepChoices();
    // Models 101 and 201 print three decimals in the volume lines whatever QDel says; the meter
    // reading below keeps to QDel.
    const int decimals = (s.Model101 || s.Model201) ? 3 : s.QDel;
    const QString unit = PadRight(u' ', VolumeUnitName(IsMassUnitMode()), 6);
    const bool energyReport = s.Fw47bFeatures && c.energy;
    // The short labels need both an energy report and report language 1, the Ukrainian one; other
    // languages keep the long form.
    const bool shortUa = energyReport && s.RepLanguage == 1;
    const QString workLabel = shortUa ? u8(kWorkLabelShortUa) : Rep(kWorkLabel);
    const QString stdLabel = Rep(kStdLabelHead) + unit + (shortUa ? u8(kStdLabelShortTailUa) : Rep(kStdLabelTail));

    WriteReportLine(QString());

    const bool computed = c.itogVmVstd || s.TotalsFromHourly;
    if (computed || s.RepMeterBeg.isEmpty()) {
        // The sum is added to shared program state, so each call moves the reading on. From 1000
        // with 20 working and 5 alarm units it becomes 1025.
        s.MeterReadingSum += t.SumVWork + t.SumVWorkAlarm;
        WriteReportLine(Rep(kMeterLabel) + FormatReal(s.MeterReadingSum, 9, s.QDel) + u8(kMeterUnit));
    } else {
        // A kept reading is printed as the text it was stored in, without rounding to QDel.
        WriteReportLine(Rep(kMeterLabel) + s.RepMeterBeg + u8(kMeterUnit));
    }

    if (!s.IsNewCor) {
        // A kept end total wins only when nothing asks for computed totals; otherwise the start
        // total plus both sums is used.
        t.VstdEnd = (computed || t.RepMeterEnd.isEmpty()) ? t.VstdBeg + t.SumVStd + t.SumVStdAlarm
                                                          : StrToDoubleChecked(t.RepMeterEnd);
        RunSeam(QStringLiteral("PrintVstdEndLine"));
    } else {
        // The newer correctors keep their start totals as text, and an empty text counts as 0, so
        // the end total is then just the sums of the period.
        t.VstdTotalEndExt = keptNumber(t.VstdTotalBeg) + t.SumVStd + t.SumVStdAlarm;
        t.EnergyTotalEndExt = keptNumber(t.EnergyTotalBeg) + t.SumEnergy;
        RunSeam(QStringLiteral("PrintVstdEndLineExt"));
    }

    const QString label = periodLabel();
    WriteReportLine(label + workLabel + sumParts(t.SumVWork, t.SumVWorkAlarm, decimals));
    if (s.Edition != 3 && s.Edition != 5)
        WriteReportLine(label + stdLabel + sumParts(t.SumVStd, t.SumVStdAlarm, decimals));
    if (energyReport && !s.TotalsFromHourly && (c.period == RepPeriod::Month || c.period == RepPeriod::Period))
        WriteReportLine(Ui(kEnergyLabel) + EnergyUnitName() + QStringLiteral(") =") +
                        FormatReal(t.SumEnergy, 9, EnergyDecimals()));
}
