/*
 * Tests the polling timer, then the port's presence, then the modem connection; the first test
 * that fails shows its own error box and ends the check.
 */
#include "link/LinkReady.h"

#include "common/PortPresence.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ModemTexts.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

bool ModemLinkReady()
{
    // ModemLinked matters only with the modem box ticked, so a cable link passes without it.
    if (LinkCfg().CheckBox_ModemYes && !St().ModemLinked) {
        ErrorBox(ModemText(ModemMsg::NoModemLink));
        return false;
    }
    return true;
}

bool CheckLinkReady()
{
    if (AskHook(LinkHook().PollStepTimerRunning, false)) {
        ErrorBox(Tx(ModemDlgTexts, ModemDlgTextRow::PortBusy));
        return false;
    }
    const QString port = GetLinkPortName();
    if (!TestComPort(port)) {
        ErrorBox(ModemText(ModemMsg::PortOpenError) + port);
        return false;
    }
    return ModemLinkReady();
}
