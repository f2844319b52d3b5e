/*
 * Carries one parameter group to the device in small steps. AutoWriteGroupStep is called again and
 * again and does one step per call; where a dialogue is needed it sets the next step and asks the
 * window for a one-shot, whose function runs the dialogue. The two sides meet in Dgf(): the
 * one-shot sets DgfStepDone or FailedValueStep, and the machine polls them. StartDgfAutoWrite has
 * to run first, since it clears what an earlier run left there. A set St().UserStop ends the run
 * at the next call.
 */
#include "newcorr/DgfAuto.h"

#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectEdition.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/LinkReady.h"
#include "link/ModuleSequence.h"
#include "link/NewCorLine.h"
#include "newcorr/CFilNC.h"
#include "newcorr/DgfGroup.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/PageFile.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/WrRdEEp.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <algorithm>
#include <functional>

namespace {

// The machine goes on from the module's modem stop once more than this many
// seconds of it remain.
constexpr int kModemStopAbove = 20;
constexpr int kAdministratorFlag = 3;

void copyParamsInEdition3()
{
    if (St().Edition == 3)
        CopyParamsToEditFields();
}

// A read has delivered the device when the corrector window shows its number.
bool deviceRead() { return CorrWin().text(QStringLiteral("StaticText1")).size() > 5; }

QString chosenRow()
{
    // No selection, or an index past the rows, gives an empty string instead of an access out of
    // range.
    const DeviceListModel& m = DeviceLists();
    return m.Index >= 0 && m.Index < m.Rows.size() ? m.Rows[m.Index] : QString();
}

void readParams(DgfAutoView& view)
{
    NcLine().ExchDone = false;
    CloseReadFiles();
    view.showGroupState(DgfGroupText(DgfTx::ReadingParams), QString());
    LaunchWindow(QStringLiteral("ShowWrRdEEp"), int(EEpModes::ProgParams));
    // Without a device number, or after a stop, the flag stays false, and ReadDone or ReadBackDone
    // does not move on.
    if (deviceRead() && !St().UserStop)
        Dgf().DgfStepDone = true;
}

// One write through the parameter dialog, which shows modally and has closed
// when this returns.  A refusal or a missing answer marks the item failed
// and the run goes on; a stop asked in the dialog ends it.
bool writeThroughDialog(int failSlot, const std::function<bool()>& request)
{
    ParamExch().MbExcCode = 0;
    NcLine().QvuTimeouts = 0;
    bool closed = false;
    ParamCmdDialogHooks& d = ParamCmdDialog();
    const auto prevClosed = d.closed;
    // The hook is wrapped for this one request and put back right after it, because the wrapper
    // refers to the local variable closed, which is gone once the function returns. The earlier
    // hook still runs inside the wrapper.
    d.closed = [&closed, prevClosed] {
        closed = true;
        CallHook(prevClosed);
    };
    const bool sent = request();
    d.closed = prevClosed;
    if (!sent || !closed)
        return false;
    const bool refused = ParamExch().MbExcCode != 0;
    const bool unanswered = NewCorrRepeatsExhausted();
    // A pending error tick is run here at once and its timer stopped, so that it cannot fire
    // later, in the middle of the next item's dialogue.
    if (refused && CorrTimer().tErrRS_MB.isActive()) {
        CorrTimer().tErrRS_MB.stop();
        ModbusErrorTick();
    }
    // The stop flags are cleared for a failed item only. A UserStop left set would make the next
    // AutoWriteGroupStep call end the run, and the remaining items would not be written.
    if (refused || unanswered) {
        Dgf().Failed[std::size_t(failSlot)] = true;
        St().UserStop = false;
        St().StepError = false;
        St().ModStopReq = false;
    }
    // Set for a failed item too, so that the machine goes on to the next one.
    Dgf().DgfStepDone = true;
    return true;
}

} // namespace

void StartDgfAutoWrite(DgfAutoView& view)
{
    DgfState& s = Dgf();
    view.showNumDgf(QStringLiteral("--\"\"--"));
    St().UserStop = false;
    view.showWinError(false);
    s.DgfStepDone = false;
    s.MachineStep = DgfAutoStep::Start;
    s.GroupStep = 1;
    // Slot 0 stands for the password, slots 1 to DgfGroupSize for the items.
    s.Failed.fill(false);
    s.FailedValueStep = 0;
}

bool AutoWriteGroupStep(DgfAutoView& view)
{
    DgfState& s = Dgf();
    ProgramState& st = St();
    // Tested before the step itself, so a stop asked in a dialogue wins over a DgfStepDone set by
    // the same dialogue.
    if (st.UserStop)
        return false;
    switch (s.MachineStep) {
    case DgfAutoStep::Start:
        s.MachineStep = st.SettingsSaved ? DgfAutoStep::StopModem : DgfAutoStep::Read;
        return true;
    case DgfAutoStep::Read:
        if (!CheckLinkReady())
            return false;
        s.MachineStep = DgfAutoStep::ReadDone;
        view.startShot(DgfAutoView::Shot::ReadParams);
        return true;
    case DgfAutoStep::ReadDone:
        if (!s.DgfStepDone)
            return true;
        copyParamsInEdition3();
        // Cleared before the next one-shot is started; a flag left true would let PasswordDone
        // pass before the password was sent.
        s.DgfStepDone = false;
        s.MachineStep = DgfAutoStep::PasswordDone;
        view.startShot(DgfAutoView::Shot::Password);
        return true;
    case DgfAutoStep::PasswordDone:
        if (!s.DgfStepDone)
            return true;
        view.showNumDgf(chosenRow().left(20));
        s.DgfStepDone = false;
        s.GroupStep = 1;
        s.MachineStep = DgfAutoStep::Writing;
        view.startShot(DgfAutoView::Shot::WriteParam);
        return true;
    case DgfAutoStep::Writing:
        // Looked at before DgfStepDone: a value that fails its check leaves that flag false, and
        // the machine would wait here without end.
        if (s.FailedValueStep != 0) {
            view.showWinError(true);
            ErrorBox(DgfGroupText(DgfTx::ValueRefused) + DgfItemName(s.FailedValueStep));
            return false;
        }
        if (!s.DgfStepDone)
            return true;
        s.DgfStepDone = false;
        // The one-shot for item 1 was started in PasswordDone, so each pass here counts up first:
        // after item 15 the step becomes 16 and is written, after item 16 it becomes 17 and the
        // read-back follows.
        if (++s.GroupStep > DgfGroupSize)
            s.MachineStep = DgfAutoStep::ReadBack;
        else
            view.startShot(DgfAutoView::Shot::WriteParam);
        return true;
    case DgfAutoStep::ReadBack:
        s.MachineStep = DgfAutoStep::ReadBackDone;
        view.startShot(DgfAutoView::Shot::ReadParams);
        return true;
    case DgfAutoStep::ReadBackDone:
        if (!s.DgfStepDone)
            return true;
        s.DgfStepDone = false;
        copyParamsInEdition3();
        if (DeviceLists().Index < 0)
            return false;
        LoadSelectedDeviceFile();
        NameChosenDevice();
        copyParamsInEdition3();
        CloseLastQuizFile();
        ClosePageFile();
        s.MachineStep = DgfAutoStep::List;
        return true;
    case DgfAutoStep::List:
        LaunchWindow(QStringLiteral("ShowListParDGF"));
        ReportDgfFailures();
        return false;
    case DgfAutoStep::StopModem:
        st.ModStep = 0;
        s.MachineStep = DgfAutoStep::ModemStopping;
        LaunchWindow(QStringLiteral("ShowSetQNS"), int(QnsKind::ModemStop));
        return true;
    case DgfAutoStep::ModemStopping:
        if (st.TmParSaved) {
            st.UserStop = true;
            return false;
        }
        // A count of 21 goes on to the read, while 20 still waits.
        if (st.ModRepeat > kModemStopAbove)
            s.MachineStep = DgfAutoStep::Read;
        return true;
    default:
        return false;
    }
}

void DgfReadParamsShot(DgfAutoView& view) { readParams(view); }

void DgfPasswordShot(DgfAutoView& view)
{
    const QString password = DgfInput().password;
    ClearPasswordFlags();
    ParamExch().PassLevelFlags[kAdministratorFlag] = true;
    view.showGroupState(DgfGroupText(DgfTx::PasswordEntry), QString());
    writeThroughDialog(0, [&] {
        RequestParamWrite(ParCodes::Administrator, password);
        return true;
    });
}

void DgfWriteShot(DgfAutoView& view)
{
    DgfState& s = Dgf();
    const int step = s.GroupStep;
    view.showGroupState(DgfGroupText(DgfTx::WritePrefix) + DgfItemName(step) + QStringLiteral(" зн:"),
                        DgfStepValue(DgfInput(), step));
    // False means that the request was turned down before sending or the dialog did not close. An
    // item the device refused returns true and is kept in Failed instead.
    if (!writeThroughDialog(step, [step] { return WriteGroupParam(step); }))
        s.FailedValueStep = step;
}

void ReportDgfFailures()
{
    QStringList names;
    if (Dgf().Failed[0])
        names << DgfGroupText(DgfTx::PasswordLabel);
    for (int step = 1; step <= DgfGroupSize; ++step)
        if (Dgf().Failed[std::size_t(step)])
            names << DgfItemName(step);
    if (!names.isEmpty())
        ErrorBox(DgfGroupText(DgfTx::FailedItems) + names.join(QStringLiteral(", ")));
}
