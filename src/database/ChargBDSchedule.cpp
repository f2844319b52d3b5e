// The polling window's day schedule: its grid and tool bar, the building of
// the rows from the group list, and the once-a-second cycle of the timed
// polling that starts the due row's group and closes the row.
#include "database/ChargBD.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/ChargBDLogic.h"
#include "database/GroupPoll.h"
#include "database/Join.h"
#include "database/Journal.h"
#include "database/PollMachine.h"
#include "shell/ProgramState.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace {

// The value of ProgramState::Edition for which EndScheduleRow switches the polling controls back
// on.
constexpr int DispatcherEdition = 1;
namespace T = ScheduleText;

// Minutes since midnight, the time scale handed to DueScheduleRow: 14:35 gives 14 * 60 + 35 = 875.
int nowMinutes()
{
    // The clock is read once, so hour and minute belong together. Two readings around 14:59 and
    // 15:00 could give 14:00 or 15:59.
    const QTime t = NowTime();
    return t.hour() * 60 + t.minute();
}

// CycleTick compares this text with ScheduleDate to notice a new day, and StartScheduleRow parses
// it with the same format, so the format must be changed in both places.
QString todayText() { return NowDate().toString(QStringLiteral("dd.MM.yyyy")); }

}   // namespace

// The button is a child of the bar, which deletes it; callers keep the pointer just for
// connecting.
QToolButton* AddTextToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

void TfChargBD::buildScheduleBar()
{
    // The cast is unchecked, so ToolBar_List must already point to a real QToolBar when this runs.
    auto* bar = static_cast<QToolBar*>(ToolBar_List);
    bar->setObjectName(QStringLiteral("ToolBar_List"));
    Label_curDate = new QLabel(bar);
    Label_curDate->setObjectName(QStringLiteral("Label_curDate"));
    bar->addWidget(Label_curDate);
    bar->addSeparator();
    ToolButton_NextJ = AddTextToolButton(bar, "ToolButton_NextJ", ScheduleTx(T::NextRow), ScheduleTx(T::NextRowHint));
    ToolButton_repStr =
        AddTextToolButton(bar, "ToolButton_repStr", ScheduleTx(T::RowExchanges), ScheduleTx(T::RowExchangesHint));
    ToolButton_repAll =
        AddTextToolButton(bar, "ToolButton_repAll", ScheduleTx(T::DayExchanges), ScheduleTx(T::DayExchangesHint));
    // The grid is a view of Schedule that ShowSchedule overwrites, so editing in the cells is
    // switched off.
    StringGrid_TimeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_TimeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_TimeList->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_TimeList->verticalHeader()->hide();
    StringGrid_TimeList->setContextMenuPolicy(Qt::CustomContextMenu);
    SetScheduleHeadings();

    connect(ToolButton_NextJ, &QToolButton::clicked, this, [this] {
        // With an empty schedule there is no pending row to select.
        if (!Schedule.empty())
            StringGrid_TimeList->selectRow(FirstPendingRow(Schedule));
    });
    connect(ToolButton_repStr, &QToolButton::clicked, this, [] { ShowJoin(0); });
    connect(ToolButton_repAll, &QToolButton::clicked, this, [] { ShowJoin(1); });
    connect(StringGrid_TimeList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click first moves the selection to the row under the pointer, so the exchanges
        // shown belong to the row clicked. Below the last row rowAt gives -1 and the old selection
        // stays.
        if (const int row = StringGrid_TimeList->rowAt(at.y()); row >= 0)
            StringGrid_TimeList->selectRow(row);
        ShowJoin(0);
    });
    // CycleTick starts this timer for a due row, and StartScheduleRow stops it again, so each
    // start leads to one run.
    connect(Timer_StartCikl, &QTimer::timeout, this, &TfChargBD::StartScheduleRow);
}

std::vector<ScheduleGroup> TfChargBD::ScheduleGroups() const
{
    std::vector<ScheduleGroup> groups;
    for (int i = 0; i < CheckListBox_ChGroup->count(); ++i) {
        const QString line = CheckListBox_ChGroup->item(i)->text();
        groups.push_back({GroupNameAt(line), GroupPlanAt(line)});
    }
    return groups;
}

void TfChargBD::SetScheduleHeadings()
{
    // The headings must stand in the order in which ShowSchedule fills its six cells.
    QStringList heads;
    for (int h = T::HeadNo; h <= T::HeadResult; ++h)
        heads << ScheduleTx(h);
    StringGrid_TimeList->setHorizontalHeaderLabels(heads);
}

// Rebuilds the rows for today. After a group change the name is first queued, once per group, and
// while a row is running nothing else happens. The end of the run calls back through
// rebuildAfterPendingChanges, which then handles all queued names in one rebuild.
void TfChargBD::BuildPollSchedule(bool afterGroupChange, const QString& changedGroup)
{
    if (afterGroupChange && !PendingGroupChanges.contains(changedGroup))
        PendingGroupChanges << changedGroup;
    // The running row is closed, and its run journalled, on the rows it was
    // started from; the new rows wait for the end of the run.
    if (afterGroupChange && St().PollBusy)
        return;
    // Takes the queued names and empties the queue in one step, so the next rebuild does not mark
    // the same groups again.
    const QStringList changed = std::exchange(PendingGroupChanges, {});
    ScheduleDate = todayText();
    Label_curDate->setText(ScheduleTx(T::DateCaption) + ScheduleDate);
    Schedule = BuildScheduleRows(ScheduleGroups());
    // The old index would point into rows that no longer exist.
    ScheduleRowIndex = -1;
    if (!Schedule.empty()) {
        if (!changed.isEmpty()) {
            for (const QString& group : changed)
                MarkGroupJournalRowsChanged(group);
            RenumberGeneralJournalRows(ScheduleRefs(Schedule));
        }
        // The new rows come from the group list alone, so results already reached are put back
        // here, after the journal rows have been marked and renumbered.
        ApplyScheduleResults(Schedule, ReadScheduleResults());
        DueScheduleRow(Schedule, nowMinutes());   // only to mark the rows already passed
    }
    ShowSchedule();
}

void TfChargBD::ShowSchedule()
{
    QTableWidget* g = StringGrid_TimeList;
    g->setRowCount(int(Schedule.size()));
    for (int i = 0; i < int(Schedule.size()); ++i) {
        const ScheduleRow& r = Schedule[std::size_t(i)];
        const QString cells[] = {QString::number(i + 1), r.group, r.beg, r.end, r.finished, r.result};
        for (int c = 0; c < 6; ++c) {
            QTableWidgetItem* item = g->item(i, c);
            // New rows have no items yet. They are created once, handed to the table, which owns
            // them, and reused on later calls.
            if (!item)
                g->setItem(i, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
        }
    }
    g->resizeColumnsToContents();
}

// One step of the cycle. While a row runs it just shows the state and the group. Otherwise it
// renews the schedule on a new day, asks for the due row and hands that row to StartScheduleRow
// through the timer.
void TfChargBD::CycleTick()
{
    ProgramState& st = St();
    LabeledEdit_SostGr->clear();
    LabeledEdit_curGroup->clear();
    // Returning here also puts off the date check, so a run that passes midnight keeps the rows it
    // was started from.
    if (st.PollBusy) {
        LabeledEdit_SostGr->setText(PollStateText(1));
        if (ScheduleRowIndex >= 0 && ScheduleRowIndex < int(Schedule.size()))
            LabeledEdit_curGroup->setText(Schedule[std::size_t(ScheduleRowIndex)].group);
        return;
    }
    // A new day gets its own schedule once no row runs.
    if (ScheduleDate != todayText())
        BuildPollSchedule(false);
    LabeledEdit_SostGr->setText(PollStateText(0));
    const int due = DueScheduleRow(Schedule, nowMinutes());
    if (due >= 0) {
        ScheduleRowIndex = due;
        StringGrid_TimeList->selectRow(due);
        // The flag is raised now and not when the timer fires, or the next tick could choose a row
        // a second time.
        st.PollBusy = true;
        Schedule[std::size_t(due)].result = PollResultText(PollResult::Running);
        Timer_StartCikl->start();
    }
    ShowSchedule();
}

void TfChargBD::StartScheduleRow()
{
    Timer_StartCikl->stop();
    // A rebuild in the meantime sets the index to -1. The busy flag must then be released, or
    // CycleTick would keep waiting for a run that never started.
    if (ScheduleRowIndex < 0 || ScheduleRowIndex >= int(Schedule.size())) {
        St().PollBusy = false;
        return;
    }
    ScheduleRow& row = Schedule[std::size_t(ScheduleRowIndex)];
    // A group deleted or renamed since the schedule was built is not run: any
    // other group would poll correctors that are not its members.
    const bool hasTasks = SelectGroupByName(row.group) && LoadSelectedGroup();
    // The row is closed as an error and the flag released, so the cycle can go on to other rows.
    if (!hasTasks) {
        row.result = PollResultText(PollResult::Error);
        St().PollBusy = false;
        ShowSchedule();
        return;
    }
    JournalState& js = JournalSt();
    // Cleared before the run because FinishScheduleRow decides between Norm and Error by this
    // flag; an error of the previous row would otherwise count against this one.
    js.JournalHasErrors = false;
    // The row number counts from 1, as in the grid. The date is that of the schedule and not of
    // the clock, so a run across midnight stays with its own day.
    js.context = {row.group, row.beg, row.end, QString::number(ScheduleRowIndex + 1),
                  DateYYMMDD(QDate::fromString(ScheduleDate, QStringLiteral("dd.MM.yyyy")))};
    StartPollRun(3, 0);
}

// Closes the row after its run with the finish time and the result.
void TfChargBD::FinishScheduleRow()
{
    // With no run in progress there is nothing to close, and a second call does not overwrite the
    // finish time.
    if (!St().PollBusy)
        return;
    if (ScheduleRowIndex >= 0 && ScheduleRowIndex < int(Schedule.size())) {
        ScheduleRow& row = Schedule[std::size_t(ScheduleRowIndex)];
        row.finished = TimeNowHHmmss();
        row.result = PollResultText(JournalSt().JournalHasErrors ? PollResult::Error : PollResult::Norm);
    }
    // Must come before the rebuild, since BuildPollSchedule puts group changes off while the flag
    // is set.
    St().PollBusy = false;
    ShowSchedule();
    rebuildAfterPendingChanges();
}

void TfChargBD::rebuildAfterPendingChanges()
{
    // The first name is already queued, so passing it again adds nothing; it merely opens the
    // group change path, which takes the whole queue.
    if (!PendingGroupChanges.isEmpty())
        BuildPollSchedule(true, PendingGroupChanges.constFirst());
}

// Ends timed polling as a whole, where FinishScheduleRow ends a single row. Other polling modes
// are left alone.
void TfChargBD::EndScheduleRow()
{
    ProgramState& st = St();
    if (st.PollRegime != 3)
        return;
    LabeledEdit_SostGr->clear();
    LabeledEdit_curGroup->clear();
    // A stopped row may still run within its window.
    if (ScheduleRowIndex >= 0 && ScheduleRowIndex < int(Schedule.size()) &&
        Schedule[std::size_t(ScheduleRowIndex)].result == PollResultText(PollResult::Running))
        Schedule[std::size_t(ScheduleRowIndex)].result = PollResultText(PollResult::Waiting);
    // Both are reset before the pending rebuild at the end, which would otherwise be put off
    // again.
    st.PollBusy = false;
    st.PollRegime = 0;
    if (st.Edition == DispatcherEdition)
        EnablePollControls(true);
    ShowSchedule();
    rebuildAfterPendingChanges();
}

// Just leaves the name with the window and builds nothing. A later call replaces an earlier name,
// and without a window the change is not noted.
void NoteScheduleGroupChange(const QString& group)
{
    if (TfChargBD* w = ChargBDWindow())
        w->ChangedGroup = group;
}
