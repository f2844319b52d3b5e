#pragma once
// What the start-up, the program initialisation and the main-menu commands
// do to windows and units that are not part of the program yet.  Each window
// fills its seams when it joins the program block; a seam nobody filled does
// nothing (CallHook of shell/ShellHooks.h), and a question seam answers the
// noted default.

#include "shell/ShellHooks.h"

#include <QString>
#include <cstdint>
#include <functional>

struct AppSeams {
    // Link-settings window InRS232.
    std::function<void()> hideLinkDbControls;        // forbid-database, synchronisation, path-change boxes, database label
    std::function<void()> viewerLinkForm;            // viewer: panels hidden, link switch-off and database boxes locked
    std::function<void(bool)> showStopModBox;        // chStopMod
    std::function<void(bool)> showDebuggerBox;       // chB_Deb
    std::function<void()> modemPanelLayoutT;         // modem panel layout of edition 3
    std::function<void()> setSettingsCaptions;
    std::function<void()> showLinkSettings;          // the long-lived window, shown modally

    // Corrector window Correct.
    std::function<void(bool)> showDebugMenu;         // N15
    std::function<void(bool)> showWrProgParamMenu;   // N_WrProgParam
    std::function<void()> viewerCorrectorMenus;      // N81, N16, N2, rdRS_232, rdLPT, N30 hidden
    std::function<void()> setCorrectCaptions;
    std::function<void(std::uint8_t edition)> hideEditionParts;   // panels, tabs and grids the edition lacks
    std::function<void(bool)> showDbMenus;           // BD and fBD
    std::function<void()> hideCorrectorWindow;
    std::function<void()> clearDeviceReadState;      // old-file, page-file, stream-read and newer-device list state
    std::function<void()> showFzlMenu;
    std::function<void()> layoutClosedState;         // alarm panels and status grid
    std::function<void(std::uint8_t edition)> editionSetup;       // archive grids, telemechanics layout, pages
    std::function<void(bool newer)> setSendPause;    // newer or classic devices
    std::function<void(std::uint8_t edition)> dressForEdition;    // banner, labels, menus by edition
    std::function<void(std::uint8_t edition)> showCorrectorModal; // the long-lived window; unset: not available

    // Polling window (the database start-up's own steps: database/DbJob.h).
    std::function<void()> viewerPollingWindow;       // Panel_TimeJ hidden
    std::function<void()> applySynchModeControls;
    std::function<bool()> synchBusy;                 // the synchronisation window started one; default false
    std::function<void()> startViewerTimer;          // Timer_V
    std::function<void()> startCycleTimer;           // Timer_Cikl

    // Reports.
    std::function<void()> defaultPageSetup;
    std::function<void()> finishReport;
};

AppSeams& Seams();

template <typename R, typename... P, typename... A>
R AskSeam(const std::function<R(P...)>& seam, R otherwise, A&&... args)
{
    return seam ? seam(std::forward<A>(args)...) : otherwise;
}
