/*
 * Connects the telemechanics code to hook tables owned by the corrector window, the decoders, the
 * shell and the link layer. It runs no decoding itself: the lambdas and function pointers stored
 * here are called later by those parts. The window launcher is registered by name when a registry
 * is given, and the same registry is passed on to the five group functions.
 */
#include "telemech/TelemechHooks.h"

#include "classic/ClassicSeams.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/RecordDecode.h"
#include "link/ReceiveDispatch.h"
#include "shell/ShellHooks.h"
#include "telemech/CurMetTm.h"
#include "telemech/TmDecode.h"
#include "telemech/TmMeasure.h"
#include "telemech/TmServices.h"
#include "telemech/TmSheetView.h"
#include "telemech/TmTables.h"
#include "telemech/TmView.h"

void RegisterTelemechHooks(const TmLauncherSetter& setLauncher)
{
    // page decoding and layout
    NcDecoder().DecodeTmParamPage = [] { DecodeTmParamPage(); };
    // Interventions of edition 8 name the unit's parameters by register.
    NcRecSeam().TmParamNameByReg = [](std::uint16_t reg, bool eightSensors) {
        // The flag chooses the table: the eight-sensor unit looks the register up among the Ts
        // parameters, other units among the G parameters.
        return eightSensors ? TsParamName(FindTsParamByReg(reg)) : GParamName(FindGParamByReg(reg));
    };
    // The sheet view is attached before the layout runs. The two volume channels are hidden after
    // it, so the layout cannot show them again.
    CorrHook().telemechanicsLayout = [](std::uint8_t edition) {
        AttachTmSheetView(Correct());
        SetupTmFamilyLayout(edition);
        // The corrector command starts edition 8 with both volume channels hidden.
        if (edition == 8) {
            ShowVolumeFields1(false);
            ShowVolumeFields2(false);
        }
    };
    // Measured values are blanked before the view is set up.
    CorrHook().telemechanicsView = [] {
        AttachTmSheetView(Correct());
        ClearTmMeasureGrids();
        SetupTmView();
    };
    Hooks().ApplyTmModemOptions = [] { SetupTmModemOptions(); };

    // tables and service functions
    ClassicSeam().detectPageFileDevice = [](const QString& deviceName) { DetectPageFileDevice(deviceName); };

    // Modbus reads and commands of a unit and their window
    RxHandler().CheckCoilReply = CheckCoilReply;
    RxHandler().CheckCounterReply = CheckCounterReply;
    RxHandler().CheckCurrentValuesReply = CheckCurrentValuesReply;
    // The parameter defaults to an empty function, and calling an empty std::function throws,
    // hence the test. The group functions below receive it untested.
    if (setLauncher)
        setLauncher(QStringLiteral("ShowCurMet_TM"), [](const QVariant&) { ShowCurMet_TM(); });

    RegisterTmSetupHooks(setLauncher);
    RegisterTmEditHooks(setLauncher);
    RegisterTmWriteHooks(setLauncher);
    RegisterControllerHooks(setLauncher);
    RegisterControllerWindowHooks(setLauncher);
}
