/*
 * Runs a corrector read in two stages. StartCorrRead checks the line, sets up the port and stores
 * the kind in Corr().ReadKind, then opens the identify window or, for kinds 11 to 16, starts a
 * window timer. DispatchReadKind is the second stage: it takes the stored kind and opens the
 * matching read window.
 */
#include "classic/CorrectRead.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamTable.h"
#include "classic/RdWrCor.h"
#include "classic/ReadTasks.h"
#include "classic/VersRSForm.h"
#include "common/PortPresence.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkReady.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <array>

namespace {
constexpr std::array<const char*, 3> PortBusyTexts = {
    "Увага!!! Порт зайнятий", "Внимание!!!  Порт занят", "Attention!!! Port busy",
};

// An unset hook counts as no polling.
bool pollStepTimerRunning() { return AskHook(LinkHook().PollStepTimerRunning, false); }
} // namespace

void StartCorrRead(std::uint8_t kind)
{
    ProgramState& st = St();
    PrepareClassicWindow();
    if (pollStepTimerRunning()) {
        ErrorBox(Tx(PortBusyTexts, 0));
        return;
    }
    if (!ModemLinkReady())
        return;
    const QString port = GetLinkPortName();
    if (!TestComPort(port)) {
        ErrorBox(CorrText(CorrWindowRow::MsgPortOpenError) + port);
        return;
    }
    st.ModemUsed = LinkCfg().CheckBox_ModemYes;
    PrepareClassicWindow();
    st.ReadTaskStopped = false;   // a stopped page that never came ends nothing of this read
    Corr().ReadKind = kind;
    st.PollConnecting = false;
    if (!pollStepTimerRunning() && !LinkCfg().CheckBox_ModemYes)
        ReinitPortModal();
    // An exchange abort set by now ends the read before the identify window or the timer.
    if (st.ExchAbort)
        return;
    if (kind >= 11 && kind <= 16) {
        // Without a corrector window there is no timer to start, and the read quietly ends.
        if (TCorrect* w = Correct())
            w->Timer_rdParCor->start();
        return;
    }
    ShowVersRS(1);
}

void DispatchReadKind()
{
    const std::uint8_t kind = Corr().ReadKind;
    // Kinds 8 to 10 make a single request and leave the rest of the window standing, so they skip
    // the reset.
    const bool oneRequest = kind >= 8 && kind <= 10;
    if (!oneRequest) {
        // The identification just read names the device: the window and the
        // parameters stored from this read keep it, whatever the read reads.
        const QString ident = CorrWin().text(QStringLiteral("StaticText2"));
        ResetCorrectWindow();
        CorrWin().setText(QStringLiteral("StaticText2"), ident);
    }
    if (oneRequest) {
        SetParamEditability(0);
        if (kind == 10)
            St().ParTableRead = false;
        Corr().SingleShotRead = true;
    }
    switch (kind) {
    case 0: OpenReadWindow(ReadAllRequest); break;
    case 1: LaunchWindow(QStringLiteral("ShowSelecRd")); break;
    case 2: OpenReadWindow(ParamTask); break;
    // Kinds 3 to 7 equal their task numbers, while 8, 9 and 10 map to tasks 9, 14 and 15.
    case 3: case 4: case 5: case 6: case 7: OpenReadWindow(kind); break;
    case 8: OpenReadWindow(9); break;
    case 9: OpenReadWindow(14); break;
    case 10: OpenReadWindow(15); break;
    default: break;
    }
}
