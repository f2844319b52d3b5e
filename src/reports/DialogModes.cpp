/*
 * Turns the report choices into a struct of flags, captions and picker settings. One pass runs
 * blocks of rules in a fixed order: later blocks override flags set by earlier ones and see the
 * period or object those blocks forced, and the picker rules come last. The public function
 * repeats the pass on the forced choices until period and object stop changing, and carries the
 * forced values forward into the final answer.
 */
#include "reports/DialogModes.h"

#include "shell/ReportDbPanelTexts.h"
#include "shell/TextTables.h"

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

bool anyOf(StatArchive a, std::initializer_list<StatArchive> set)
{
    for (StatArchive s : set)
        if (a == s)
            return true;
    return false;
}

} // namespace

bool RegistryFilterSet(const RegistryFilter& f)
{
    return (f.typeOn && !f.type.isEmpty()) || (f.serialOn && !f.serial.isEmpty()) || (f.orgOn && !f.org.isEmpty()) ||
           (f.telOrgOn && !f.telOrg.isEmpty()) || (f.ownerOn && !f.owner.isEmpty()) ||
           (f.telCorOn && !f.telCor.isEmpty());
}

// Sets both ends with their times. The panel is 230 wide here, against 152 for dates alone, which
// leaves room for the time pickers.
void ShowPeriodPickers(PrintDialogMode& mode)
{
    mode.label1 = u8("Начало");
    mode.timeBeg = mode.timeEnd = true;
    mode.endShown = true;
    mode.datePanelWidth = 230;
}

// The first matching branch wins, so their order matters, and `range` counts only in the last one.
// Hourly statistics from the database for a month get a begin date with time at width 230; daily
// statistics for a month fall through to the last branch and get a single "Дата" at width 152.
void SetPeriodPickerMode(PrintDialogMode& mode, const ReportChoices& c, bool range)
{
    const bool bd = c.printBD, stat = c.kind == RepKind::StatD, hour = c.statArchive == StatArchive::Hour;
    mode.timeBeg = mode.timeEnd = false;
    mode.endShown = true;
    // The end parts are switched off after ShowPeriodPickers, because that call switches them on.
    const auto beginOnly = [&mode] {
        ShowPeriodPickers(mode);
        mode.endShown = false;
        mode.timeEnd = false;
    };
    if (bd && stat && c.object == RepObject::Group && c.statArchive == StatArchive::Alarm &&
        c.groupAlarmForm == GroupAlarmForm::Table) {
        ShowPeriodPickers(mode);
    } else if (bd && stat && c.object != RepObject::Cor && hour && c.period == RepPeriod::Day) {
        // A single corrector's hourly report for one day does not come here; it reaches the last
        // branch and gets a date without a time.
        beginOnly();
    } else if (bd && stat && hour && c.period == RepPeriod::Month) {
        beginOnly();
    } else if (stat && anyOf(c.statArchive, {StatArchive::Oper, StatArchive::Special, StatArchive::Meas})) {
        // Unlike the branches around it, this one does not ask for printBD, so these three
        // archives get both pickers whatever the source of the report.
        ShowPeriodPickers(mode);
    } else if ((bd && stat && hour && c.period == RepPeriod::Period) || (c.kind == RepKind::Quest && c.questDate)) {
        ShowPeriodPickers(mode);
    } else {
        mode.datePanelWidth = 152;
        mode.label1 = range ? u8("Начало") : u8("Дата");
        mode.endShown = range;
    }
}

namespace {

// Writes forced choices back into `c`, so that the blocks further down and the caller work with
// them. Moving a block changes which choices it sees.
PrintDialogMode modeOnce(ReportChoices& c)
{
    PrintDialogMode m;
    // The mode's copy tells the window what to select, while the copy in `c` feeds the rules that
    // follow.
    const auto selectPeriod = [&](RepPeriod p) { m.period = c.period = p; };
    const auto selectObject = [&](RepObject o) { m.object = c.object = o; };
    const bool filterSet = RegistryFilterSet(c.filter);

    if (c.kind == RepKind::Report) {
        m.prVstd = m.energy = true;
        selectObject(RepObject::Cor);
    }

    // The block above has already turned a corrector report's object into Cor, so a group chosen
    // earlier does not count for that kind.
    if (c.object == RepObject::Group) {
        m.specTab = true;
        m.operRadio = m.specRadio = m.measRadio = false;
        m.month = m.day = false;
        selectPeriod(RepPeriod::Period);
        m.groupAlarmPanel = c.statArchive == StatArchive::Alarm;
    }

    if (c.kind == RepKind::Quest) {
        m.periodPanel = false;
        m.options = false;
        m.datePanel = c.questDate;
        // In Russian the dated connection caption begins with a Latin "C",
        // as the program always wrote it.
        m.questPollText = Tx(ReportDbPanelTexts, c.questDate ? ReportDbRow::PollOverTime : ReportDbRow::LastPoll);
        m.questConnText = Tx(ReportDbPanelTexts, c.questDate ? ReportDbRow::ConnOverTime : ReportDbRow::LastModem);
        m.questType = c.quest != QuestChoice::LastConnection;
        m.questPanel = m.objectPanel = true;
        if (c.object == RepObject::Group) {
            m.filterPanel = m.corPanel = false;
            m.groupCombo = true;
        }
        m.gasEnabled = m.gasShown = false;
        m.archivePanel = false;
        // Comes after the group rule, so a filter in use brings back the corrector panel that a
        // group has just hidden.
        if (filterSet)
            m.corPanel = true;
    }

    if (c.kind == RepKind::Report) {
        m.objectPanel = m.archivePanel = false;
        m.filterPanel = true;
    }

    if (c.kind == RepKind::StatD) {
        const StatArchive a = c.statArchive;
        m.putStatItem = !anyOf(a, {StatArchive::Special, StatArchive::Alarm, StatArchive::Oper, StatArchive::Meas});
        m.csvItem = !anyOf(a, {StatArchive::Special, StatArchive::Alarm});
        m.options = false;
        m.progParams = false;
        // The ProgParams choice is hidden for statistics, so a selection left over from another
        // kind becomes Month.
        if (c.period == RepPeriod::ProgParams)
            selectPeriod(RepPeriod::Month);
        m.objectPanel = m.archivePanel = true;
        if (c.object == RepObject::Cor) {
            m.filterPanel = true;
            m.groupCombo = false;
        }
        if (c.object == RepObject::Group) {
            m.corPanel = m.filterPanel = false;
            m.groupCombo = true;
        }
        if (a == StatArchive::Alarm) {
            m.shortAlarms = true;
            m.listPanel = false;
        }
        if (anyOf(a, {StatArchive::Oper, StatArchive::Meas, StatArchive::Special})) {
            m.listPanel = m.groupRadio = m.periodPanel = false;
            selectPeriod(RepPeriod::Period);
            // The group rules of this pass have already run, so flags such as groupCombo still
            // describe a group here. The next pass starts from a fresh mode with object Cor and
            // sets them right.
            selectObject(RepObject::Cor);
            m.options = false;
        }
        m.gasEnabled = m.gasShown = false;
    }

    if (c.kind == RepKind::Index) {
        m.periodPanel = m.options = m.datePanel = false;
        m.objectPanel = true;
        m.archivePanel = m.groupCombo = m.filterPanel = false;
        m.listPanel = true;
        if (c.object == RepObject::Cor)
            m.filterPanel = true;
        if (c.object == RepObject::Group) {
            m.corPanel = false;
            m.groupCombo = true;
        }
        m.gasEnabled = m.gasShown = true;
        if (c.object == RepObject::Gas)
            m.listPanel = m.corPanel = false;
        if (filterSet)
            m.corPanel = true;
    }

    // The report kind is not tested, so a group poll with the alarm archive still selected is
    // ticked as well.
    if (c.statArchive == StatArchive::Alarm && c.object == RepObject::Group) {
        m.shortAlarms = false;
        m.tickShortAlarms = true;
    }

    // Must come after all forcing, since both the branches and `range` depend on the final period
    // and object.
    SetPeriodPickerMode(m, c, c.period != RepPeriod::Day && c.period != RepPeriod::Month);
    return m;
}

} // namespace

PrintDialogMode UpdatePrintDialogMode(const ReportChoices& choices)
{
    // A forced choice is a click of its own in the window: the rules run
    // again on it, keeping every choice forced on the way.
    ReportChoices c = choices;
    PrintDialogMode m = modeOnce(c);
    // Stops as soon as a pass leaves period and object as it found them; the limit of three ends
    // the loop even if the rules kept changing them.
    for (int pass = 0; pass < 3; ++pass) {
        ReportChoices again = c;
        PrintDialogMode next = modeOnce(again);
        const bool settled = again.period == c.period && again.object == c.object;
        // A later pass no longer forces what is already in place, so its answer would lose the
        // choice. Statistics with ProgParams force Month in the first pass; the second finds
        // Month, forces nothing, and the value is kept from `m`.
        next.period = next.period ? next.period : m.period;
        next.object = next.object ? next.object : m.object;
        next.tickShortAlarms = next.tickShortAlarms || m.tickShortAlarms;
        m = next;
        c = again;
        if (settled)
            break;
    }
    return m;
}
