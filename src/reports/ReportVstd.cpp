/*
 * Prints the standard-volume total at the start and end of a report, with energy lines for newer
 * correctors. Each line depends on linesShown, and the energy lines have further conditions of
 * their own. For correctors without a kept start total, the two Sum functions begin with the
 * current total, take off today's volumes and those of each day from the start date on, store the
 * result in VstdBeg and let PrintVstdStartLine print it. One reads the daily grid, the other the
 * day table.
 */
#include "reports/ReportVstd.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportHooks.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <optional>

namespace {

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");

constexpr Tri kStart = {"Vстандартний ЗАГАЛЬНИЙ на початок - ", "Vстандартный ОБЩИЙ на начало - ",
                        "Standard GENERAL to start - "};
constexpr Tri kStartNew = {"Vстандартний ЗАГАЛЬНИЙ на початок - ", "Vстандартный ОБЩИЙ на начало - ",
                           "Standard GENERAL to start -"};
constexpr Tri kEnd = {"Vстандартний ЗАГАЛЬНИЙ на кiнец - ", "Vстандартный ОБЩИЙ на конец - ",
                      "Standard GENERAL end - "};
constexpr Tri kUnit = {"(м.куб)", "(м.куб)", "(m.cube)"};
constexpr Tri kEnergy = {"Загальний обсяг енергії", "Общий объем энергии", "General volume energy"};
constexpr Tri kEnergyStart = {" на початок - ", " на начало - ", " to the beginning - "};
constexpr Tri kEnergyEnd = {" на кінець - ", " на конец - ", " finally - "};

// Edition 3 shows none of these lines, and edition 5 hides them for the newer correctors only. The
// current total must also be visible in the corrector window, since the backward sum starts from
// that field.
bool linesShown()
{
    const ProgramState& s = St();
    return RepChoices().prVstd && CorrWin().isVisible(QStringLiteral("LabeledEdit16")) && s.Edition != 3 &&
           !(s.IsNewCor && s.Edition == 5);
}

void energyLine(const Tri& when, const QString& value)
{
    // Day reports carry no energy line. The label is in the interface language, while the volume
    // lines use the report language.
    if (St().Fw47bFeatures && RepChoices().energy && RepChoices().period != RepPeriod::Day)
        WriteReportLine(Ui(kEnergy) + Ui(when) + value + u'(' + EnergyUnitName() + u')');
}

// The current total less the current day's volumes; empty fields are
// reported and read as 0.
double currentTotalBeforeToday()
{
    // With a current total of 1000 and 12 and 3 for the current day, the result is 985.
    return StrToDoubleChecked(CorText("LabeledEdit16")) -
           (StrToDoubleChecked(CorText("StaticText18")) + StrToDoubleChecked(CorText("StaticText8")));
}

// The first date whose daily volumes are taken back; nothing (after the date
// message where there is one) when it cannot be set up.
std::optional<QDate> startDate()
{
    const QString text = RepChoices().begDate.toString(kDayFormat);
    const QString parsed = ParseDateText(text);
    if (parsed.isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + text);
        return std::nullopt;
    }
    if (RepChoices().period == RepPeriod::Month) {
        // For a month the start is not the chosen date itself but the PeriodBeg that ReportPeriod
        // leaves in the program state.
        if (!ReportPeriod(parsed))
            return std::nullopt;
        return St().PeriodBeg.date();
    }
    return QDate::fromString(parsed, kDayFormat);
}

} // namespace

void PrintVstdStartLine()
{
    if (linesShown())
        WriteReportLine(Rep(kStart) + FormatReal(RepTables().VstdBeg, 9, St().QDel) + Rep(kUnit));
}

void PrintVstdStartLineExt()
{
    if (!linesShown())
        return;
    WriteReportLine(Rep(kStartNew) + RepTables().VstdTotalBeg + Rep(kUnit));
    energyLine(kEnergyStart, RepTables().EnergyTotalBeg);
}

void PrintVstdEndLine()
{
    if (linesShown())
        WriteReportLine(Rep(kEnd) + FormatReal(RepTables().VstdEnd, 9, St().QDel) + Rep(kUnit));
}

void PrintVstdEndLineExt()
{
    if (!linesShown())
        return;
    const ReportTables& t = RepTables();
    WriteReportLine(Rep(kEnd) + FormatReal(double(t.VstdTotalEndExt), 9, St().QDel) + Rep(kUnit));
    energyLine(kEnergyEnd, FormatReal(double(t.EnergyTotalEndExt), 9, EnergyDecimals()));
}

void SumDailyVolumesFromGrid()
{
    if (!linesShown())
        return;
    double start = currentTotalBeforeToday();
    const auto from = startDate();
    // Leaving here keeps VstdBeg at its earlier value and prints nothing.
    if (!from)
        return;
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
    for (int r = 1; r < g.rowCount(); ++r) {
        const QDate d = QDate::fromString(ParseDateText(g.cell(r, 1)), kDayFormat);
        // Rows whose first column holds no date are passed over. No upper limit is set, because
        // days after the report period are also contained in the current total. From 985, a day
        // with 20 and 5 leaves 960.
        if (d.isValid() && d >= *from)
            start -= StrToDoubleChecked(g.cell(r, 4)) + StrToDoubleChecked(g.cell(r, 6));
    }
    RepTables().VstdBeg = start;
    PrintVstdStartLine();
}

void SumDailyVolumesFromBD()
{
    const QString id = RepChoices().corIdent;
    if (id.isEmpty() || !linesShown())
        return;
    double start = currentTotalBeforeToday();
    const auto from = startDate();
    if (!from)
        return;
    const bool any = SelectDayRecordsFrom(id, from->toString(kDayFormat));
    if (any)
        WalkSelection(Kind::Day, [&] {
            start -= StrToDoubleChecked(ReadTableField(Kind::Day, 10)) +
                     StrToDoubleChecked(ReadTableField(Kind::Day, 12));
            // Returning true keeps the walk going to the last record.
            return true;
        });
    // The start total is stored even when no day record was found; only the printed line depends
    // on records.
    RepTables().VstdBeg = start;
    if (any)
        PrintVstdStartLine();
}
