/*
 * Checks, runs and finishes a report from the choices made in the report window. CheckGridReport
 * or CheckBDReport comes first: it stores the output mode, opens the report file and leaves it
 * open only when there is data. RunReport then writes the parts in order, many of them called by
 * name through seams, and FinishReport closes the file and sends it to the preview or the printer.
 * A group alarm table is the exception: RunReport returns early with the file open, and
 * GroupAlarmStep writes the rest and finishes. Choices, program state and the gauge are shared, so
 * the order of calls matters throughout.
 */
#include "reports/ReportRun.h"

#include <QFileInfo>

#include "classic/ClassicState.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamMemory.h"
#include "database/ParamFile.h"
#include "reports/DbReportLaunch.h"
#include "reports/DbReportSeams.h"
#include "reports/ListReport.h"
#include "reports/PageSetup.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHead.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPaging.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <functional>

namespace {

// Parts are found by text, so the compiler does not notice a misspelt name. Some callers use the
// answer to tell whether the part did its work; others ignore it.
bool seam(const char* name) { return RunSeam(QString::fromLatin1(name)); }

bool fromBD() { return RepChoices().printBD; }

// A plain membership test. The sets differ from call to call, so a new edition has to be
// considered at each call separately.
bool newerEdition(std::initializer_list<int> editions)
{
    for (int e : editions)
        if (St().Edition == e)
            return true;
    return false;
}

void noArchiveData()
{
    MsgBox(Tx(ReportWaitTexts, ReportWaitRow::NoArchiveData), QString(), MsgIcon::Warning, MsgButtons::Ok);
}

// Statistics title pieces.
constexpr Tri kStatTitle = {"**ПРОТОКОЛ - /Стат.дані", "**ПРОТОКОЛ - /Стат.данные", "**PROTOCOL - /Stat.data"};
// Every piece brings its leading slash; the closing one is added when the title line is written.
constexpr Tri kSuffixMonth = {"/місяць", "/месяц", "/month"};
constexpr Tri kSuffixDay = {"/доба", "/сутки", "/day"};
constexpr Tri kSuffixPeriod = {"/період", "/период", "/period"};
constexpr Tri kObjCorrector = {"/коректор", "/корректор", "/corrector"};
constexpr Tri kObjGroup = {"/група коректорів", "/группа корректоров", "/corrector group"};
constexpr Tri kObjTable = {"/таблиця", "/таблица", "/table"};
constexpr Tri kObjSeparate = {"/окрем.запис", "/отд.запись", "/separate entry"};
constexpr Tri kArcDay = {"/добовий архів", "/суточный архив", "/daily archive"};
constexpr Tri kArcHour = {"/годинний архів", "/часовой архив", "/hour archive"};
constexpr Tri kArcAlarm = {"/аварійний архів", "/аварийный архив", "/alarm archive"};
constexpr Tri kArcOper = {"/оперативний архів", "/оперативный архив", "/operational archive"};
constexpr Tri kArcSpecial = {"/службовий архів", "/служебный архив", "/service archive"};
constexpr Tri kArcMeas = {"/миттєві", "/мгновенные", "/momentary"};
constexpr Tri kIndexTitle = {"**ПРОТОКОЛ  - /Перелік", "**ПРОТОКОЛ  - /Перечень", "**PROTOCOL - /List"};
constexpr Tri kIndexCorrectors = {"/все коректора БД", "/все корректора БД", "/all database correctors"};
constexpr Tri kIndexGas = {"/газ", "/газ", "/gas"};
constexpr Tri kStatCorrector = {"Коректор.... ", "Корректор... ", "Corrector... "};
constexpr Tri kNoRowsWritten = {" **записів не було**", " **записей не было**", " **there were no write**"};

QString periodSuffix()
{
    switch (RepChoices().period) {
    case RepPeriod::Month: return Rep(kSuffixMonth);
    case RepPeriod::Day: return Rep(kSuffixDay);
    case RepPeriod::Period: return Rep(kSuffixPeriod);
    default: return QString();
    }
}

// A statistics writer, and the no-data lines when it wrote nothing.
void statWriter(const char* name)
{
    if (!seam(name))
        PrintNoData();
}

// Old correctors get a head and a list that depends on the source. For the new ones the edition
// decides: 4, 5, 6, 8 and 9 get a table, 3 gets its own head and the summary, the rest the summary
// under the common head. The new ones' parts do not depend on the source here.
void alarmRule()
{
    const ProgramState& s = St();
    if (!s.IsNewCor) {
        seam("PrintAlarmSectionHead");
        seam(fromBD() ? "PrintAlarmsFromBD" : "PrintAlarmsFromGrid");
        return;
    }
    if (s.Edition == 3)
        seam("PrintAlarmHeadNew");
    if (newerEdition({4, 5, 6, 8, 9})) {
        seam(s.Edition == 6 ? "PrintAlarmTableHeadNew" : "PrintAlarmTableHeadShort");
        seam("PrintAlarmTable");
        return;
    }
    if (s.Edition != 3)
        seam("PrintAlarmSummaryHead");
    seam("PrintAlarmSummary");
}

// Statistics of one corrector from the database.
void correctorStatistics()
{
    const ReportChoices& c = RepChoices();
    // Month and period share one writer; every other choice goes to the writer for a single day.
    const bool wholePeriod = c.period == RepPeriod::Month || c.period == RepPeriod::Period;
    switch (c.statArchive) {
    case StatArchive::Day:
    case StatArchive::Hour:
        seam("PrintStatCorrectorHead");
        seam("PrintStatUnitsLine");
        seam("PrintStatTableHead");
        if (c.statArchive == StatArchive::Day)
            statWriter(wholePeriod ? "PrintDailyStats" : "PrintDailyStatsOfDay");
        else
            statWriter(wholePeriod ? "PrintHourlyStats" : "PrintHourlyStatsOfDay");
        break;
    case StatArchive::Alarm:
        seam("PrintAlarmStats");
        break;
    case StatArchive::Oper:
    case StatArchive::Special:
    case StatArchive::Meas: {
        WriteReportLine(QString());
        // The hook may be unset; the line is then printed with empty fields.
        const auto field = [](int n) { return RepHooks().directoryField ? RepHooks().directoryField(n) : QString(); };
        WriteReportLine(Rep(kStatCorrector) + field(4) + QStringLiteral(" N ") + field(3));
        statWriter(c.statArchive == StatArchive::Oper   ? "PrintOperList"
                   : c.statArchive == StatArchive::Special ? "PrintServiceList"
                                                        : "PrintMeasList");
        break;
    }
    case StatArchive::None:
        break;
    }
}

// Statistics run; AwaitGroupAlarm when the alarm-mask window goes on with it.
RunEnd statisticsRun()
{
    const ReportChoices& c = RepChoices();
    PrintStatTitle();
    if (c.object == RepObject::Cor)
        correctorStatistics();
    if (c.object == RepObject::Group && seam("FindGroup")) {
        seam("WriteGroupTitleLine");
        const bool listed = seam("LoadGroupCorrectors");
        // The maximum is the number of loaded rows, so this has to follow LoadGroupCorrectors.
        if (c.statArchive == StatArchive::Alarm)
            ShowRunGauge(int(GroupListRows().size()));
        if (listed && c.statArchive == StatArchive::Alarm) {
            if (c.groupAlarmForm == GroupAlarmForm::Table) {
                // The mask window's cancel, and a mask window that is not
                // there, stop the table; the run still finishes.
                if (!seam("ShowAlarmMask"))
                    St().RepStop = true;
                // Returns without FinishReport on purpose: the file must stay open for
                // GroupAlarmStep, which writes the table or, with RepStop set, only finishes.
                return RunEnd::AwaitGroupAlarm;
            }
            seam("LoadFirstGroupCorrectorParams");
            seam("PrintGroupAlarmStats");
        }
    }
    // Also reached when the group is not found or its list does not load; the report then ends
    // with its title and this line.
    seam("PrintStatTitleLine");
    FinishReport();
    return RunEnd::Close;
}

} // namespace

namespace {

// Output mode, printer page and RepDay, then the source's data; without data
// RepDay is closed after the warning.
bool checkReport(int mode, const std::function<bool()>& dataPresent, const bool* refused = nullptr)
{
    // Stored before anything can fail, since FinishReport later reads the mode from here and not
    // from an argument.
    St().ReportOutput = static_cast<std::uint8_t>(mode);
    // Only modes 2 and 3 split the report into pages, so only they need the printer's page. A
    // failure here comes before the file is opened and leaves nothing to close.
    if ((mode == 2 || mode == 3) && !MeasurePrinterPage())
        return false;
    if (!StartReportFile())
        return false;
    // On success the file stays open for RunReport to write into.
    if (dataPresent())
        return true;
    CloseReportFile();
    // A source already refused with its own message is not also "no data".
    if (!refused || !*refused)
        noArchiveData();
    return false;
}

// The programmed parameters of the chosen corrector are those of its stored
// parameter file; a missing file says so, not that the archive is empty.
bool progParamsFromBD(bool& refused)
{
    const QString id = RepChoices().corIdent;
    if (id.isEmpty())
        return false;
    // Clears the window first, so that a failed load cannot leave another corrector's values to be
    // printed.
    ResetCorrectWindow();
    const QString file = CorrectorParamFilePath(id);
    // Set ahead of the steps that give their own message and cleared only on success. An empty
    // identifier returned earlier with refused still false, so that case gets the general no-data
    // warning.
    refused = true;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        WarnNoParamFile(id);
        return false;
    }
    if (!LoadCorrectorParamFile(id))
        return false;
    refused = false;
    return true;
}

} // namespace

bool CheckGridReport(int mode)
{
    return checkReport(mode, [] {
        // An archive report needs rows in the grid. The parameter printout needs only a completed
        // read, judged by one field whose name depends on the edition.
        if (RepChoices().period != RepPeriod::ProgParams)
            return seam("GridDataPresent");
        return CorFieldRead(newerEdition({4, 5, 6, 8, 9}) ? "lVersPO_TM" : "LabeledEdit1");
    });
}

bool CheckBDReport(int mode)
{
    // Shared by the lambda, which sets it, and checkReport, which reads it through the pointer
    // only after the lambda has run.
    bool refused = false;
    return checkReport(
        mode,
        [&refused] {
            const ReportChoices& c = RepChoices();
            switch (c.kind) {
            case RepKind::Index: return IndexDataPresent();
            case RepKind::StatD: return StatDataPresent(refused);
            case RepKind::Quest: return PollProtocolDataPresent();
            default: break;
            }
            if (c.period == RepPeriod::ProgParams)
                return progParamsFromBD(refused);
            // The period follows the reported corrector's contract hour and
            // day, which its parameter file brings into the corrector window;
            // without them no period can be worked out.
            ResetCorrectWindow();
            const QString file = CorrectorParamFilePath(c.corIdent);
            // A failed load ends the check if the path is empty or the file exists. If a path is
            // known but no file is there, the check goes on and BDReportDataPresent decides.
            if (!LoadCorrectorParamFile(c.corIdent) && (file.isEmpty() || QFileInfo::exists(file))) {
                refused = true;   // the load has said why
                return false;
            }
            return BDReportDataPresent();
        },
        &refused);
}

void FinishReport()
{
    if (RepChoices().kind == RepKind::Report)
        PrintReportFooter();
    // Taken before the file is closed. Closing happens either way, but a report that was not fully
    // written is neither shown nor printed.
    const bool failed = ReportWriteFailed();
    CloseReportFile();
    if (failed)
        return;
    // 1 previews, 2 splits into pages, 3 splits and then starts printing if that worked and the
    // hook is set. With any other mode the closed file is the whole result.
    switch (St().ReportOutput) {
    case 1:
        PreviewReport();
        break;
    case 2:
        PaginateReport();
        break;
    case 3:
        if (PaginateReport() && RepHooks().startPrintTimer)
            RepHooks().startPrintTimer();
        break;
    default:
        break;
    }
}

RunGaugeState& RunGauge()
{
    static RunGaugeState gauge;
    return gauge;
}

namespace {

void setGauge(bool shown, int maximum, int value)
{
    // All three values are in place before the callback runs, so a listener sees a consistent
    // state. The callback itself is left as it was, and may be unset.
    RunGaugeState& g = RunGauge();
    g.shown = shown;
    g.maximum = maximum;
    g.value = value;
    if (g.changed)
        g.changed();
}

} // namespace

void ShowRunGauge(int maximum) { setGauge(true, maximum, 0); }

void StepRunGauge() { setGauge(RunGauge().shown, RunGauge().maximum, RunGauge().value + 1); }

// Expects the report file to be open already, as a successful check leaves it. AwaitGroupAlarm
// tells the caller that the report is not finished yet.
RunEnd RunReport()
{
    const ReportChoices& c = RepChoices();
    // Hides a gauge left over from an earlier run.
    setGauge(false, 0, 0);
    // The corrector window offers only this one kind of report, so kind is not looked at.
    if (!c.printBD) {
        PrintCorrectorReport();
        return RunEnd::Close;
    }
    if (c.kind != RepKind::Report)
        seam("PrintStatTitleLine");
    RunEnd end = RunEnd::Close;
    switch (c.kind) {
    case RepKind::Quest:
        // If the part fails, the file is closed without a footer, preview or printing. The index
        // list below follows the same rule.
        if (seam("PrintPollReport"))
            FinishReport();
        else
            CloseReportFile();
        break;
    case RepKind::Report:
        PrintCorrectorReport();
        break;
    case RepKind::Index:
        PrintIndexTitle();
        seam("PrintSelectionLegend");
        if (seam("PrintIndexList"))
            FinishReport();
        else
            CloseReportFile();
        break;
    case RepKind::StatD:
        end = statisticsRun();
        break;
    case RepKind::None:
        break;
    }
    // Runs after the report is written, and also when end is AwaitGroupAlarm, that is, before
    // GroupAlarmStep has printed its table.
    if (c.object == RepObject::Cor || c.kind == RepKind::Report)
        seam("LocateCorrector");
    else
        seam("SelectRegisteredCorrectors");
    return end;
}

void PrintCorrectorReport()
{
    ProgramState& s = St();
    const ReportChoices& c = RepChoices();
    if (c.period == RepPeriod::ProgParams) {
        // Leaves before the sums, the sections and the FinishReport below, none of which belong to
        // a parameter printout.
        seam("PrintProgParams");
        return;
    }
    ClearReportSums();
    // The intro loads the reported corrector's parameters into the same texts.
    const auto savedRows = Cls().ParRowTexts;
    PrintReportTitle();
    if (!s.IsNewCor)
        seam(c.printBD ? "PrintReportIntroFromBD" : "PrintReportIntroFromGrid");
    // Has to follow the intro, which may have replaced the texts it works from.
    FillCorrectorParams();

    // Editions outside the list get the classic head and parameter block, 3 its passport, and 5,
    // 6, 8 and 9 a device header. Edition 4 gets nothing between title and sections.
    if (!newerEdition({3, 4, 5, 6, 8, 9})) {
        PrintReportHead();
        seam("PrintParamBlock");
    } else if (s.Edition == 3) {
        seam("PrintPassportAndParams");
    } else if (s.Edition != 4) {
        seam("PrintDeviceHeader");
    }

    const bool data = c.dataContent();
    const bool month = c.period == RepPeriod::Month, period = c.period == RepPeriod::Period;
    const bool day = c.period == RepPeriod::Day;
    const bool alarms = c.content == RepContent::Alarms || c.content == RepContent::General;
    // The period has one value, so at most one of the data sections below is printed. A month is
    // shown by days if TotalsFromHourly is set, else by the monthly section. A longer period does
    // the same, except that editions 5 and 6 use the monthly section in both cases. A single day
    // is shown by hours.
    if (data && month && s.TotalsFromHourly)
        PrintDailySection();
    if (data && period && s.TotalsFromHourly) {
        if (newerEdition({5, 6}))
            PrintMonthlySection();
        else
            PrintDailySection();
    }
    if (data && month && !s.TotalsFromHourly)
        PrintMonthlySection();
    if (data && period && !s.TotalsFromHourly)
        PrintMonthlySection();
    if (data && day)
        PrintHourlySection();
    // General content passes this test and the alarm tests too, so it prints interventions and
    // then alarms.
    if (c.content == RepContent::Interventions || c.content == RepContent::General)
        PrintChangesSection();
    if (day && alarms)
        PrintDayAlarmSection();
    if ((month || period) && alarms)
        PrintPeriodAlarmSection();
    if (data && s.Edition != 6)
        seam("PrintVolumeTotals");

    // Restores the texts first and refills from them second; the other way round the window would
    // show the reported corrector.
    Cls().ParRowTexts = savedRows;
    FillCorrectorParams();
    FinishReport();
}

void GroupAlarmStep()
{
    // A stopped table skips its text but not FinishReport, which has to close the file RunReport
    // left open.
    if (!St().RepStop) {
        seam("PrintMaskLegend");
        seam("PrintGroupAlarmHead");
        seam("PrintGroupAlarmTable");
        if (!St().GroupAlarmRowsWritten)
            WriteRep(kNoRowsWritten);
        WriteReportLine(QString());
        seam("PrintStatTitleLine");
    }
    FinishReport();
}

void PrintDailySection()
{
    if (newerEdition({3, 5, 6}))
        PrintDailyVolumeHeadNew();
    else
        PrintDailyHead();
    seam(fromBD() ? "PrintDailyFromBD" : "PrintDailyFromGrid");
}

void PrintMonthlySection()
{
    // Edition 6 parts from 3 and 5 here: it takes the mean head, while its daily section uses the
    // same volume head as theirs.
    if (newerEdition({3, 5}))
        PrintDailyVolumeHeadNew();
    else if (St().Edition == 6)
        PrintDailyMeanHead();
    else
        PrintDailyHead();
    seam(fromBD() ? "PrintMonthlyFromBD" : "PrintMonthlyFromGrid");
}

void PrintHourlySection()
{
    if (newerEdition({3, 5}))
        PrintHourlyHeadNew();
    else if (St().Edition == 6)
        PrintDailyMeanHeadTimed();
    else
        PrintHourlyHead();
    // Rows come before totals for both sources. From the grid, edition 6 prints no totals; from
    // the database the totals part is called for every edition.
    if (fromBD()) {
        seam("PrintHourlyFromBD");
        seam("PrintHourlyTotalsFromBD");
    } else {
        seam("PrintHourlyFromGrid");
        if (St().Edition != 6)
            seam("PrintHourlyTotalsFromGrid");
    }
}

void PrintChangesSection()
{
    PrintChangesHead();
    seam(fromBD() ? "PrintChangesFromBD" : "PrintChangesFromGrid");
}

void PrintDayAlarmSection() { alarmRule(); }

void PrintPeriodAlarmSection() { alarmRule(); }

void PrintStatTitle()
{
    const ReportChoices& c = RepChoices();
    QString line = Rep(kStatTitle) + periodSuffix();
    switch (c.object) {
    case RepObject::Cor: line += Rep(kObjCorrector); break;
    case RepObject::Group:
        // For alarms the form of the output takes the place of the word for the group. A monthly
        // alarm table in English reads "**PROTOCOL - /Stat.data/month/table/alarm archive/".
        if (c.statArchive == StatArchive::Alarm)
            line += Rep(c.groupAlarmForm == GroupAlarmForm::Table ? kObjTable : kObjSeparate);
        else
            line += Rep(kObjGroup);
        break;
    default: break;
    }
    switch (c.statArchive) {
    case StatArchive::Day: line += Rep(kArcDay); break;
    case StatArchive::Hour: line += Rep(kArcHour); break;
    case StatArchive::Alarm: line += Rep(kArcAlarm); break;
    case StatArchive::Oper: line += Rep(kArcOper); break;
    case StatArchive::Special: line += Rep(kArcSpecial); break;
    case StatArchive::Meas: line += Rep(kArcMeas); break;
    case StatArchive::None: break;
    }
    WriteReportLine(line + u'/');
}

void PrintIndexTitle()
{
    // Here the object names what is listed, so Cor stands for all correctors of the database, not
    // for one. The gas list in English reads "**PROTOCOL - /List/gas/".
    QString line = Rep(kIndexTitle);
    switch (RepChoices().object) {
    case RepObject::Cor: line += Rep(kIndexCorrectors); break;
    case RepObject::Group: line += Rep(kObjGroup); break;
    case RepObject::Gas: line += Rep(kIndexGas); break;
    case RepObject::None: break;
    }
    WriteReportLine(line + u'/');
}
