/*
 * Moves the valve sequence on by one step per call; a step that sends a request clears its answer
 * flag first, and a later step polls that flag. The state read goes through steps 0, 1 and 2 and
 * ends at the first answer. The command goes on with 3 (write) and 4 (acknowledgement), then
 * circles through 7 (wait), 5 (read) and 6 (compare) until the valve stands as wanted or the time
 * is up. Steps 50 and 51, and later 8 and 9, fit the modem stop in between. Progress is kept in
 * Valve(), and an answer of false ends the sequence.
 */
#include "newcorr/UpTapSteps.h"

#include "classic/CorrTimers.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/ModuleSequence.h"
#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <array>

ValveState& Valve()
{
    // One state for the whole program. It outlives the window, which is why each new window sets
    // ValveStep and ValveSeconds back to 0.
    static ValveState v;
    return v;
}

namespace {
// One triple per ValveText, in its order.
const std::array<const char*, 45> kValveTexts = {
    "Управління клапаном", "Управление клапаном", "Valve control",
    "стан клапана", "состояние клапана", "valve status",
    "час виконання режиму: ", "время выполнения режима: ", "mode execution time: ",
    "закритий", "закрыт", "closed",
    "відкритий", "открыт", "open",
    "клапан - ", "клапан - ", "valve - ",
    "команду -> ", "команду -> ", "command ->",
    "клапан закрити?", "клапан закрыть?", "close the valve?",
    "клапан відкрити?", "клапан открыть?", "valve open?",
    "продовжити?", " продолжить?", "continue?",
    " зупинити?", " остановить?", " stop?",
    "Команда керування клапаном не виконана - перевищено час",
    "Команда управления клапаном не выполнена - превышено время",
    "Valve control command failed - time exceeded",
    "КЛАПАН - ", "КЛАПАН - ", "VALVE - ",
    "клапан закритий", "клапан закрыт", "valve closed",
    "клапан відкритий", "клапан открыт", "valve open",
};

constexpr int kModemStopKind = QnsKind::ModemStop;
// The state read stops the modem unless more than this many seconds of a
// running stop remain; both machines go on once more than 15 remain.
constexpr int kReadStopBelow = 5;
// At step 51 a ModRepeat of 15 still waits, and 16 goes on.
constexpr int kResumeAbove = 15;

// Polled by the waiting steps 2, 4 and 6. ValveCmdSent acts as a stop mark here, raised by
// StopValveMachine or step 51; it does not tell that a command went out.
bool lineFailed()
{
    return NcLine().PortErrFlags[0] || St().ModStopReq || Valve().ValveCmdSent;
}

// Compares the whole value, so it relies on ValveOpenBit being exactly 0 or 1, while
// ValveStateName looks at bit 0 alone.
bool wanted() { return ParamExch().ValveOpenBit == (Valve().ValveWanted ? 1 : 0); }

// Strictly over the limit: at 180 seconds the sequence still runs, at 181 the time is up.
bool timeUp() { return Valve().ValveSeconds > ValveLimitSeconds; }

void readState()
{
    ParCmd().ParCode = ParCodes::ValveState;
    CallHook(NewCorParam().SendParamRead, ParCodes::ValveState);
}

// Step 1 of both machines.
void firstRead()
{
    ValveState& v = Valve();
    // The marks of an earlier sequence go before the request is sent: a leftover ValveStateRead
    // would pass for the answer, and a leftover failure mark would end step 2 at once.
    v.ValveCmdSent = false;
    NcLine().PortErrFlags[0] = false;
    St().ModStopReq = false;
    ParamExch().ValveStateRead = false;
    St().UserStop = false;
    readState();
}

// The modem-stop dialogue of the communication module, modal.
void stopModem()
{
    St().ModStep = 0;
    LaunchWindow(QStringLiteral("ShowSetQNS"), kModemStopKind);
}

// Steps 1, 50 and 51, alike in both machines: true when the step is one of
// them, with its answer in `result` (false ends the sequence).
bool sharedStep(ValveView& view, bool& result)
{
    ValveState& v = Valve();
    result = true;
    switch (v.ValveStep) {
    case 1:
        firstRead();
        v.ValveStep = 2;
        return true;
    case 50:
        view.showPanel(false);
        // Set before the modal dialogue, so the next call finds step 51 and does not open the
        // dialogue again.
        v.ValveStep = 51;
        stopModem();
        return true;
    case 51:
        // TmParSaved ends the sequence as failed. Otherwise the step repeats until ModRepeat is
        // high enough, and then the state is read from step 1.
        if (St().TmParSaved) {
            v.ValveCmdSent = true;
            result = false;
        } else if (St().ModRepeat > kResumeAbove) {
            view.showPanel(true);
            v.ValveStep = 1;
        }
        return true;
    default:
        return false;
    }
}
} // namespace

// Each text takes three entries, one per language: StateOpen is 4, so its triple starts at index
// 12.
QString ValveTextOf(ValveText t) { return Tx(kValveTexts, 3 * int(t)); }

QString ValveStateName(int openBit)
{
    return ValveTextOf((openBit & 1) ? ValveText::StateOpen : ValveText::StateClosed);
}

// State and question both follow the same bit, because this is asked only when the state read
// equals the requested one.
QString ValveAlreadyQuestion(int openBit)
{
    return ValveTextOf(ValveText::QuestionPrefix) + ValveStateName(openBit) + ValveTextOf(ValveText::CommandPiece) +
           ValveTextOf((openBit & 1) ? ValveText::QuestionOpen : ValveText::QuestionClose) +
           ValveTextOf(ValveText::ContinuePiece);
}

void StopValveMachine() { Valve().ValveCmdSent = true; }

bool ReadValveStateStep(ValveView& view)
{
    ValveState& v = Valve();
    const ProgramState& st = St();
    bool result = true;
    if (sharedStep(view, result))
        return result;
    switch (v.ValveStep) {
    case 0:
        // With SettingsSaved set, a ModRepeat of 4 stops the modem first, while 5 goes straight to
        // the read. The command machine makes no such exception and stops the modem whatever
        // ModRepeat is.
        v.ValveStep = st.SettingsSaved && st.ModRepeat < kReadStopBelow ? 50 : 1;
        return true;
    case 2:
        if (lineFailed())
            return false;
        if (ParamExch().ValveStateRead) {
            view.showState(ValveStateName(ParamExch().ValveOpenBit));
            view.stopProgress();
            v.ValveStep = 3;
            return false;
        }
        return true;
    default:
        return false;
    }
}

bool ValveControlStep(ValveView& view)
{
    ValveState& v = Valve();
    ProgramState& st = St();
    bool result = true;
    if (sharedStep(view, result))
        return result;
    switch (v.ValveStep) {
    case 0:
        v.ValveStep = st.SettingsSaved ? 50 : 1;
        return true;
    case 2:
        v.ValveAlready = false;
        if (lineFailed())
            return false;
        if (!ParamExch().ValveStateRead)
            return true;
        view.showState(ValveStateName(ParamExch().ValveOpenBit));
        if (wanted()) {
            v.ValveAlready = true;
            const QString question = ValveAlreadyQuestion(ParamExch().ValveOpenBit);
            // Any answer but Yes ends the sequence before step 3, so no command is written.
            if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
                view.closeSoon();
                return false;
            }
        }
        v.ValveStep = 3;
        return true;
    case 3:
        ParCmd().ParCode = ParCodes::ValveCommand;
        // The acknowledgement is cleared and the step moved on before the write is sent, so
        // nothing that the call brings about is overwritten afterwards.
        ParamExch().ValveWriteAck = false;
        v.ValveStep = 4;
        CallHook(NewCorParam().SendParamWrite, ParCodes::ValveCommand, ParCmd().ParWriteText);
        return true;
    case 4:
        if (lineFailed() || st.UserStop)
            return false;
        if (ParamExch().ValveWriteAck) {
            v.ValveSeconds = 0;
            v.ValveStep = 7;
        }
        return true;
    case 5:
        // Cleared so that step 6 waits for a fresh answer instead of taking the previous one.
        ParamExch().ValveStateRead = false;
        v.ValveStep = 6;
        readState();
        return true;
    case 6:
        if (lineFailed())
            return false;
        if (ParamExch().ValveStateRead) {
            view.showState(ValveStateName(ParamExch().ValveOpenBit));
            // A valve that already stood so ends at the first state read
            // after the command as well, without running out the time.
            if (wanted())
                return false;
            // The valve has not moved yet, so step 7 counts another five seconds before the next
            // read.
            v.ValveReReadTicks = 0;
            v.ValveStep = 7;
        }
        return !timeUp();
    case 7:
        if (st.SettingsSaved && !CorrTimer().tStopMod.isActive())
            v.ValveStep = 8;
        // Tested after the modem condition, so a due read wins: when both hold, the step becomes 5
        // and not 8.
        if (v.ValveReReadTicks >= ValveReReadSeconds)
            v.ValveStep = 5;
        // The state read before the command still stands for a valve that
        // already stood so: only a read after the command may end it.
        if (!v.ValveAlready && wanted())
            return false;
        return !timeUp();
    case 8:
        v.ValveStep = 9;
        stopModem();
        return true;
    case 9:
        if (st.TmParSaved) {
            st.UserStop = true;
            return false;
        }
        // Any nonzero ModRepeat is enough here, unlike step 51. The sequence resumes with a state
        // read and not with step 3, so the command is not sent twice.
        if (st.ModRepeat != 0) {
            v.ValveReReadTicks = 0;
            v.ValveStep = 5;
        }
        return true;
    default:
        return false;
    }
}

void EndValveControl()
{
    if (timeUp())
        MsgBox(ValveTextOf(ValveText::TimeOut), QString(), MsgIcon::Information, MsgButtons::Ok);
    const ProgramState& st = St();
    if (!NcLine().PortErrFlags[0] && st.ModStopReq && st.UserStop) {
        // The command text decides, not the state last read. An empty or non-numeric text gives 0
        // and counts as closing.
        const bool open = ParCmd().ParWriteText.trimmed().toInt() == 1;
        MsgBox(ValveTextOf(ValveText::ClosingPrefix) +
                   ValveTextOf(open ? ValveText::ClosingOpen : ValveText::ClosingClosed),
               QString(), MsgIcon::Information, MsgButtons::Ok);
    }
}
