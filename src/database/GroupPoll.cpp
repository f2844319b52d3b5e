/*
 * Connects the group files with the polling window and handles stopping a poll. The list is filled
 * from the group index, and a chosen row leads back by its position to the index entry, whose file
 * gives the member ticks and the task line kept in Grp(). StartGroupPoll reloads that state before
 * it asks and starts the run. StopPolling either ends the poll at once or leaves a run in work to
 * the stop dialog; FinishStop resets the shared poll state.
 */
#include "database/GroupPoll.h"

#include "classic/CorrectForm.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/Groups.h"
#include "database/Journal.h"
#include "database/PollMachine.h"
#include "database/StopQ.h"
#include "link/LinkPort.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

const char* const kStopTexts[] = {
    "Зупинка вибіркового опитування - приладу", "Останов выборочного опроса - прибора",
    "Stopping the selective poll - device",
    "Зупинка вибіркового опитування - група", "Останов выборочного опроса - группа",
    "Stopping the selective poll - group",
    "Зупинка групового опитування за часом", "Останов группового опроса по времени",
    "Stopping the timed group polling",
};

// -1 stands both for no window and for no selected row.
int selectedGroupRow()
{
    TfChargBD* w = ChargBDWindow();
    return w ? w->CheckListBox_ChGroup->currentRow() : -1;
}

void enableControls(bool on)
{
    if (PollView().enableControls)
        PollView().enableControls(on);
}

}   // namespace

void FillGroupList()
{
    TfChargBD* w = ChargBDWindow();
    if (!w || !GroupIndexExists())
        return;
    const GroupListData d = LoadGroupListData();
    w->FillGroupList(d.lines, d.ticks);
}

bool LoadSelectedGroup()
{
    TfChargBD* w = ChargBDWindow();
    const int row = selectedGroupRow();
    // The row number is used as a position in the index, so the list must show the entries in the
    // order ReadGroupIndex gives them. A row past the end clears the current group, which leaves
    // every corrector unticked and the answer false.
    if (!w || row < 0)
        return false;
    // LoadGroupHeader: the index line at the list's position.
    const std::vector<GroupEntry> index = ReadGroupIndex();
    GroupState& g = Grp();
    if (row < int(index.size())) {
        g.CurGroupFile = index[std::size_t(row)].file;
        g.CurGroupTitle = index[std::size_t(row)].name;
    } else {
        g.CurGroupFile.clear();
        g.CurGroupTitle.clear();
    }
    w->SetCorrectorTicks(TickGroupMembers(g.CurGroupFile, w->CorrectorLines()));
    g.GroupTaskMask = ReadGroupFileData(g.CurGroupFile).taskLine.left(20);
    return GroupHasTasks(g.GroupTaskMask);
}

bool SelectGroupByName(const QString& name)
{
    TfChargBD* w = ChargBDWindow();
    if (!w)
        return false;
    const QStringList lines = w->GroupLines();
    for (int i = 0; i < lines.size(); ++i)
        if (GroupNameAt(lines[i]) == name.trimmed()) {
            // The row must be current before LoadSelectedGroup, which reads it from the list. Its
            // answer is not passed on: true here means the name was found, even for a group
            // without tasks.
            w->CheckListBox_ChGroup->setCurrentRow(i);
            LoadSelectedGroup();
            return true;
        }
    return false;
}

void StartGroupPoll()
{
    TfChargBD* w = ChargBDWindow();
    const int row = selectedGroupRow();
    if (!w || row < 0)
        return;
    const QString name = GroupNameAt(w->CheckListBox_ChGroup->item(row)->text());
    w->LabeledEdit_curGroup->setText(name);
    const QChar quote = u'"';
    if (!LoadSelectedGroup()) {
        ErrorBox(GroupTx(GroupText::NoTasksPrefix) + quote + name + quote + GroupTx(GroupText::NoTasksSuffix));
        return;
    }
    if (MsgBox(GroupTx(GroupText::StartQuestion) + name, QString(), MsgIcon::Question, MsgButtons::YesNo) ==
        MsgResult::No)
        return;
    JournalSt().context.group = name;
    StartPollRun(2, 0);
}

// ---- stop ------------------------------------------------------------------------

QString StopRegimeText(int regime)
{
    // Each mode has three texts: regime 2 starts at (2 - 1) * 3 = 3, the group row. Other regimes
    // give an empty label.
    return regime >= 1 && regime <= 3 ? Tx(kStopTexts, (regime - 1) * 3) : QString();
}

void StopPolling(int mode)
{
    ProgramState& s = St();
    PollState& p = Poll();
    p.PollStopKind = std::uint8_t(mode);
    if (mode == 2)
        if (TCorrect* c = Correct())
            c->show();
    // In mode 3 with PollBusy clear the stop is complete at once, without the dialog. FinishStop
    // does not close the port, so it is closed here.
    if (s.PollRegime == 3 && !s.PollBusy) {
        FinishStop(false);
        CloseLinkPort();
        return;
    }
    // With no poll running the state is reset as in FinishStop, but no poll event is logged.
    if (s.PollRegime == 0) {
        p.PollStopKind = 0;
        RefreshAndCloseTables();
        enableControls(true);
        PollStepTimer().stop();
        s.PollRegime = 0;
        p.PollInterrupted = true;
        CloseLinkPort();
        return;
    }
    ShowStopQ();
}

// The event is logged while PollRegime still holds the mode being stopped, and the dialog is
// closed last, when the state is already reset.
void FinishStop(bool closeDialog)
{
    Poll().PollStopKind = 0;
    LogPollEvent(6);
    RefreshAndCloseTables();
    enableControls(true);
    PollStepTimer().stop();
    St().PollRegime = 0;
    Poll().PollInterrupted = true;
    if (closeDialog)
        CloseStopQ();
}
