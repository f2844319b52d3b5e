#pragma once
// Calls from the shell's settings and reset routines up into windows and
// units that sit above the shell (corrector window, link-settings window,
// polling window, transfer units, reports).  Each upper unit registers its
// hooks when it is created; an unset hook does nothing, and one that answers
// a value falls back to the value the shell holds itself.

#include <QString>
#include <functional>

struct ShellHooks {
    // Exchange-state reset, in the order it calls them.
    std::function<void()> LoadStatColumns;          // statistical-report column flags
    // Zone table of the serial transfer unit, busy flags of both transfer units.
    std::function<void()> ClearTransferUnitState;
    // Corrector address and chosen address 1, last address text empty.
    std::function<void()> ResetCorrectorAddress;
    std::function<void()> CheckOptionsPassword;     // service mode from the options password
    // Parameter texts, open access levels, password flags of the newer devices,
    // the parameter-table routing flag and the pending read command.
    std::function<void()> ClearParameterState;
    std::function<void()> StopModemIndication;      // "connected" label off, hang-up timer off
    std::function<void()> LockParamFields;          // parameter fields to the locked level
    std::function<void()> SetArchiveGridHeaders;
    std::function<void()> ClearReadTasks;
    std::function<void()> EnablePollControls;       // dispatcher without synchronisation

    // Corrector window layouts by model.
    std::function<void(const QString& version3)> SetLayoutByVersion;   // identity chars 2-4
    std::function<void(bool)> SetLayout101;
    std::function<void(bool)> SetLayout201;
    std::function<void()> SetLayout102;
    std::function<void()> SetLayoutFzl101;
    std::function<void()> HideMeterOutputFields;    // meter output and type of the HF models
    std::function<QString()> IdentityText;          // identity shown on the corrector window
    std::function<QString()> SerialNumberText;      // serial-number row of the parameter view

    // Link settings and its window.
    std::function<void()> FillNewCorrSpeedList;
    std::function<void()> LayoutLinkSettingsForm;
    std::function<void()> ApplyTmModemOptions;
    std::function<void()> CloseLinkSettingsForm;
    std::function<void()> HideLptMenu;              // corrector window's printer-port menu
    std::function<void(bool)> ShowReadMenus;        // corrector window's classic read menus
    std::function<void(bool)> ShowRs232Menu;
    std::function<void(bool)> ShowModemMenu;

    // Polling window.
    std::function<void(bool analog)> SetPollClockStyle;
    std::function<void(bool)> ShowSyncStateFields;
    std::function<void(bool)> ShowSyncCountdownFields;   // the countdown and state edits
    std::function<void(const QString&)> ShowSyncElapsed; // since the last synchronisation began
    std::function<void(bool)> EnableCycleButton;
    std::function<void()> StartSyncTimer;
};

ShellHooks& Hooks();

// Calls a hook when it is set.
template <typename F, typename... A>
void CallHook(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}
