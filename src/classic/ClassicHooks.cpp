/*
 * Fills the hook tables of the shell, the receive dispatcher and the date helpers with small
 * lambdas that forward to the classic routines, so that those layers call up without naming them.
 * The lambdas hold no window or parameter data of their own and look it up at each call.
 */
#include "classic/ClassicHooks.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectState.h"
#include "classic/ModelLayout.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "common/DateUtil.h"
#include "link/LinkHooks.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

void RegisterClassicLayoutHooks()
{
    ShellHooks& h = Hooks();
    h.SetLayoutByVersion = [](const QString& version3) { SetLayoutByVersion(VersionCode(version3)); };
    h.SetLayout101 = [](bool secondPort) { SetLayout101(secondPort); };
    h.SetLayout201 = [](bool keepName) { SetLayout201(keepName); };
    h.SetLayout102 = [] { SetLayout102(); };
    h.SetLayoutFzl101 = [] { SetLayoutFzl101(); };
    h.HideMeterOutputFields = [] { HideMeterOutputFields(); };
    h.IdentityText = [] { return CorrWin().text(QStringLiteral("StaticText2")); };
    h.SerialNumberText = [] { return ParRowText(99); };
}

void ClearClassicParamState()
{
    ClearParRowTexts();
    Cls().OpenLevelFlags.fill(false);
    St().ParTableRead = false;
    // An empty std::function throws when called, so the seam is tested first; until its owner
    // registers it, the reset simply ends here.
    if (ClassicSeam().clearNewCorPasswordFlags)
        ClassicSeam().clearNewCorPasswordFlags();
}

void RegisterClassicParamHooks()
{
    ShellHooks& h = Hooks();
    h.ClearParameterState = [] { ClearClassicParamState(); };
    h.LockParamFields = [] { SetParamEditability(0); };
    // The address in use and its default both go back to 1, and the remembered address text is
    // emptied with them.
    h.ResetCorrectorAddress = [] {
        St().CorAddr = 1;
        Corr().CorAddrDefault = 1;
        Corr().LastAddrText.clear();
    };

    LinkHooks& l = LinkHook();
    l.DecodeParamBlock = [] { DecodeParamBlock(St().RxData); };
    l.FillCorrectorParams = [] { FillCorrectorParams(); };
    l.ParamReadCommand = [](int n) { return ParamInfo(n).code; };

    // The fields hook is filled in a local object and handed over whole, after all four functions
    // are set.
    CorrectorFieldsHook f;
    f.contractHour = [] { return CorrWin().text(QStringLiteral("MaskEdit3")); };
    f.contractDay = [] { return CorrWin().text(QStringLiteral("LabeledEdit17")); };
    f.paramsAreRead = [] { return ParamsAreRead(); };
    f.correctorNumber = [] { return CorrWin().text(QStringLiteral("StaticText1")); };
    SetCorrectorFieldsHook(f);
}
