/*
 * Puts the shared program state back to its starting values, with the shell's hooks called in
 * between, and derives the rest from the link settings. These are read at each call, so a changed
 * hang-up time or retry count is taken over by the next reset.
 */
#include "shell/ExchangeReset.h"

#include "common/NumConv.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/MainUnitFiles.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <algorithm>

bool ResetExchangeState()
{
    ProgramState& st = St();
    const ShellHooks& h = Hooks();
    const LinkSettings& link = LinkCfg();

    CallHook(h.LoadStatColumns);

    st.PortInitOpen = false;
    st.DispModemCall = true;
    // Stored as text in the current language, so the language has to be loaded before the reset.
    st.QtyUnitName = Tx(VolUnitNames, 0);

    st.ParViewDone = false;
    st.RxToK300 = false;
    st.RxToFzl = false;
    CallHook(h.ClearTransferUnitState);
    st.RxToQvu16 = false;
    st.ParReadActive = false;

    st.QDel = LoadQdelDecimals();

    CallHook(h.ResetCorrectorAddress);
    CallHook(h.CheckOptionsPassword);

    CallHook(h.ClearParameterState);
    st.ReadAllPending = false;
    st.ParReadOnce = false;
    st.ModemLinked = false;
    st.RxToDispModem = false;
    CallHook(h.StopModemIndication);
    st.RxToTerminal = false;

    // Limited before the cast to 16 bits: 70000 becomes 65535, where the cast alone would give
    // 4464, and -5 becomes 0.
    st.ModemHangupTicks =
        std::uint16_t(std::clamp<qint64>(StrToInt64Def0(link.Edit_Break), 0, 0xFFFF));

    SetupLptPort();
    CallHook(h.LockParamFields);
    CallHook(h.SetArchiveGridHeaders);
    CallHook(h.ClearReadTasks);

    st.Retries = std::uint8_t(SpinValue(link.SpinEdit1, 1, 250));
    st.SelReadDone = false;
    st.DBEnabled = false;
    st.PollRegime = 0;

    if (st.Edition == 1 && !link.CheckBox_SynchBD)
        CallHook(h.EnablePollControls);
    // DBEnabled was cleared above, so each reset decides it afresh from the setting and the
    // edition.
    if (!link.CheckBox_PermitBD && IsDatabaseEdition(st.Edition))
        st.DBEnabled = true;
    return true;
}
