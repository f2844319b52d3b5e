/*
 * Identifies the connected corrector before a read, a parameter set write or a poll goes on.
 * ConnectIdentifyStep is a state machine meant to be called repeatedly: it requests the
 * identification block twice, compares the copies and lets CheckCorrVersion judge the version.
 * Agreement leads to the action of VersRSMode, while a failure or an abandoned exchange leads to
 * the end step. The position is kept in VersRSStep, ParViewFromRead signals an arrived block, and
 * VersRSDone tells that no further step is needed.
 */
#include "classic/VersRS.h"

#include "classic/CorrView.h"
#include "classic/CorrectCurrent.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/ModelLayout.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <array>

namespace {
enum Step : std::uint16_t { Send = 0, First = 1, Second = 2, Accepted = 3, End = 20 };
enum Mode : std::uint8_t { ReadDispatch = 1, ParamSetWrite = 2, Polling = 3 };

constexpr std::uint8_t IdentTask = 12;
constexpr std::uint8_t IdentBytes = 32;
constexpr int PollFailStep = 70;

constexpr std::array<const char*, 3> IdentMismatchTexts = {
    "Ідентифікація коректора не збігається: помилка обміну",
    "Идентификация корректора не совпадает: ошибка обмена",
    "Corrector identification does not agree: exchange error",
};

void sendIdentRequest()
{
    ProgramState& st = St();
    // Task and command are set before sending, so they already describe this request when its
    // reply arrives.
    st.ReadItem = IdentTask;
    st.ReqCmd = ReqKind::Command;
    SendReadRequest({.kind = ReqKind::Command, .start = 0, .count = IdentBytes, .retries = st.Retries});
}

bool aborted()
{
    const ProgramState& st = St();
    // StopIdentify puts ReplyWait to 0, so a stopped identification also counts as aborted.
    return st.PollConnecting || st.ExchAbort || st.ReplyWait <= 0;
}

// The awaited identification block has arrived; an abandoned exchange ends
// the identification instead.
bool identBlockArrived()
{
    // Tested before the arrival flag, so a block that comes in after the exchange was abandoned is
    // not used. False means either "not yet" or "given up"; in the second case the step is already
    // End and the next call finishes.
    if (aborted()) {
        Corr().VersRSStep = End;
        return false;
    }
    return St().ParViewFromRead;
}

void endStep()
{
    ProgramState& st = St();
    // Only a lost or aborted exchange sends the polling to its failure step. A version refused by
    // CheckCorrVersion also ends here, but with PollStep unchanged.
    if ((st.ReplyWait <= 0 || st.ExchAbort) && st.VersRSMode == Polling)
        st.PollStep = PollFailStep;
    Corr().VersRSDone = true;
}

void clearLayoutFlags()
{
    ProgramState& st = St();
    st.Model102Mode = false;
    st.ModelTm = false;
    st.ModelUnitMode = 0;
    st.ModelT = false;
    st.Model102 = false;
    st.Model101 = false;
    st.Model201 = false;
    // This is the arrival flag; left set from an earlier read, it would make the First step take
    // old data for the reply.
    st.ParViewFromRead = false;
}

// The copies kept differing: the exchange is given up.
void identMismatch()
{
    ExchangeWarning(IdentMismatchText());
    if (St().VersRSMode == Polling)
        St().PollStep = PollFailStep;
    Corr().VersRSDone = true;
}

// Carries out what the identification was started for. In the parameter set mode an unanswered
// model check counts as no match, so nothing is written and the user gets a message. VersRSDone is
// set in every mode, after the action.
void accepted(const std::function<void()>& dispatch)
{
    ProgramState& st = St();
    switch (st.VersRSMode) {
    case ReadDispatch:
        if (dispatch)
            dispatch();
        break;
    case ParamSetWrite:
        if (AskHook(CorrHook().paramSetModelMatches, false)) {
            // Set before the write starts, so that the write already finds it.
            st.RxToPrPar = true;
            CallHook(CorrHook().startParamSetWrite);
        } else {
            MsgBox(QStringLiteral("Несовпали типы корректоров!!!!"), QString(), MsgIcon::Information);
        }
        break;
    case Polling:
        st.ReadDone = true;
        break;
    default:
        break;
    }
    Corr().VersRSDone = true;
}
} // namespace

QString IdentMismatchText() { return Tx(IdentMismatchTexts, 0); }

QTimer& NewCorStartTimer()
{
    // Created on first use and kept for the whole run. The delay lets the identification step
    // return before the other reader starts, and a second start within 100 ms only restarts the
    // wait.
    static QTimer* t = [] {
        auto* timer = new QTimer;
        timer->setInterval(100);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { CallHook(CorrHook().startNewCorReader); });
        return timer;
    }();
    return *t;
}

// Does one step per call and returns without waiting; while a block is awaited, the step stays the
// same and the call changes nothing.
void ConnectIdentifyStep(const std::function<void()>& dispatch)
{
    ProgramState& st = St();
    CorrectState& c = Corr();
    switch (c.VersRSStep) {
    case Send:
        // IdentRestarts is not reset here, because restarts pass through this step too and would
        // never reach their limit. Whoever begins an identification must start the count at 0.
        clearLayoutFlags();
        CorrWin().setVisible(QStringLiteral("Edit_ImpRot"), false);
        SetLayout102();
        st.ParTableRead = false;
        sendIdentRequest();
        st.IdentInProgress = false;
        c.VersRSStep = First;
        break;
    case First:
        if (!identBlockArrived())
            break;
        st.ParBlockRaw = st.RxData;
        // Cleared before the second request; otherwise the Second step would compare the first
        // block with itself and always find agreement.
        st.ParViewFromRead = false;
        sendIdentRequest();
        c.VersRSStep = Second;
        break;
    case Second:
        if (!identBlockArrived())
            break;
        if (st.RxData != st.ParBlockRaw) {
            st.ParViewFromRead = false;
            // Counted from 0, this allows MaxIdentRestarts further pairs after the first before
            // the exchange is given up.
            if (c.IdentRestarts >= MaxIdentRestarts) {
                identMismatch();
                break;
            }
            ++c.IdentRestarts;
            c.VersRSStep = Send;
            break;
        }
        // End is also the way out for a corrector handed over to the other reader: the action of
        // VersRSMode is then not run.
        c.VersRSStep = CheckCorrVersion() ? Accepted : End;
        break;
    case Accepted:
        accepted(dispatch);
        break;
    default:
        endStep();
        break;
    }
}

// Works on the identification text shown in the window, so the received block must have been
// decoded into it before. True means that the model letter was recognised and the flags are set;
// every other outcome returns false.
bool CheckCorrVersion()
{
    ProgramState& st = St();
    st.IdentInProgress = true;
    ClearModelFlags();
    const QString ident = CorrWin().text(QStringLiteral("StaticText2"));
    st.CorVersion = IdentVersion(ident);
    st.IsNewCor = false;
    if (st.CorVersion.isEmpty()) {
        ErrorBox(QStringLiteral("Ошибка версия не определена!!!"));
        return false;
    }
    st.ModelR = false;
    if (ident.contains(QStringLiteral("Sorn"))) {
        // The other reader is started through the timer, not called from here, and the false
        // result ends this identification.
        st.IsNewCor = true;
        NewCorStartTimer().start();
        return false;
    }
    if (ident.startsWith(u'R') || ident.startsWith(u'r'))
        st.ModelR = true;
    if (ApplyModelLetter(st.CorVersion))
        return true;
    // Takes the three characters after the model letter, "41A" from "x41A". The comparison only
    // selects the message; the corrector is refused in all three cases.
    const std::uint32_t code = VersionCode(st.CorVersion.mid(1, 3));
    if (code < VersionCode(QStringLiteral("41A")))
        ErrorBox(QStringLiteral("Данная версия ПО корректора работает с программой \"Zept\" !!!"));
    else if (code < VersionCode(QStringLiteral("41y")))
        ErrorBox(QStringLiteral("Данная версия ПО корректора работает с программой \"ZeptR\" !!!"));
    else
        ErrorBox(QStringLiteral("Ошибка! Версия не определена!!!"));
    ResetCorrectWindow();
    return false;
}

// Ends the identification from outside: with the reply timer stopped and the wait at 0 no block is
// awaited any more, and a poll goes to its failure step.
void StopIdentify()
{
    ProgramState& st = St();
    ReplyTimer().stop();
    st.ReplyWait = 0;
    if (st.VersRSMode == Polling)
        st.PollStep = PollFailStep;
    Corr().VersRSDone = true;
}
