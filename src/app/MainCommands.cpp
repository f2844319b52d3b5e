/*
 * Carries out the commands of the main window's menu and offers a few helpers to other windows.
 * The device command is the long one: it checks that a device window can be opened, resets shared
 * state, synchronises the database if asked, hides the main window and hands over to the module
 * window or the corrector window. The windows are reached through Launch or through the functions
 * in Seams(), and ProgramState carries the edition and flags between them.
 */
#include "app/MainCommands.h"

#include "app/AppTexts.h"
#include "app/DbJob.h"
#include "app/InitProgram.h"
#include "app/Launchers.h"
#include "app/MenuCorr.h"
#include "app/Seams.h"
#include "common/FileUtil.h"
#include "database/DbHolder.h"
#include "database/DbRebuild.h"
#include "database/DirSynchLogic.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "common/NumConv.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
constexpr int DispatcherEdition = 1;
constexpr int ModuleEdition = 10;

bool takesLptSetup(std::uint8_t edition)
{
    // Editions 2, 7 and 10 are among those that fall to the default and get no LPT set-up.
    switch (edition) {
    case 0: case 1: case 3: case 4: case 5: case 6: case 8: case 9: return true;
    default: return false;
    }
}

// A narrower set than takesLptSetup: editions 0, 1 and 4 are in that one but not here.
bool stopModMarksSaved(std::uint8_t edition)
{
    switch (edition) {
    case 3: case 5: case 6: case 8: case 9: return true;
    default: return false;
    }
}
} // namespace

// The order matters: the check for a window comes before anything is changed, the database work
// before the main window hides, and the set-up for the edition before the device window opens.
void TMenuCorr::noTuningClick()
{
    ProgramState& st = St();
    const std::uint8_t edition = st.Edition;
    // The device window must be there before the main window hides for it.
    const bool module = edition == ModuleEdition;
    if (module ? !LauncherAvailable(QStringLiteral("ShowTIXA")) : !Seams().showCorrectorModal) {
        ReportNotAvailable(module ? QStringLiteral("ShowTIXA") : QStringLiteral("Correct"));
        return;
    }

    st.FzlPassWinOpen = false;
    st.EEpWinOpen = false;
    st.RxToTmZeroP = false;
    st.RxToTmErase = false;
    st.RxToTmCtrl = false;
    st.RxToTmCur = false;
    st.PrintJobOn = false;
    CallHook(Seams().clearDeviceReadState);
    st.RxToTmArc = false;
    st.ChargBDOpen = false;
    // From here DBEnabled can be true for edition 1 alone, so the synchronisation below does not
    // run for the others.
    if (edition != DispatcherEdition)
        st.DBEnabled = false;

    const LinkSettings& link = LinkCfg();
    if (link.CheckBox_SynchBD && st.DBEnabled) {
        if (edition == DispatcherEdition) {
            SetupViewerEdition();
            CallHook(Seams().applySynchModeControls);
        }
        st.SynchDir = link.StaticText_DirSynch + MissingPathDelim(link.StaticText_DirSynch);
        // Cleared before the window opens, so that an answer left from an earlier run is not taken
        // for a new one.
        SynchGoOn() = false;
        Launch(QStringLiteral("ShowDirSynch"));
        // "No" to going on without the synchronisation has ended the program.
        if (m_closed)
            return;
        if (AskSeam(Seams().synchBusy, false)) {
            // Timer_contEXETimer sets this flag to 1; it is cleared before the rebuild starts.
            st.CleanupFlags[3] = 0;
            RunDbRebuildTool();
            RunDbJob(DbJobPath(), 1);
        }
    }
    if (!link.CheckBox_SynchBD && st.DBEnabled && edition == DispatcherEdition)
        CallHook(Seams().startCycleTimer);
    if (IsDatabaseEdition(edition))
        WriteRebuildMarker();
    if (edition == DispatcherEdition) {
        st.ParViewDone = true;
        CallHook(Seams().showFzlMenu);
    }

    hide();
    if (takesLptSetup(edition))
        SetupLptPort();
    CallHook(Seams().layoutClosedState);
    CallHook(Seams().editionSetup, edition);
    if (module) {
        CallHook(Seams().setSendPause, true);
        Launch(QStringLiteral("ShowTIXA"));
        return;
    }
    CallHook(Seams().setSendPause, false);
    if (stopModMarksSaved(edition) && link.chStopMod)
        st.SettingsSaved = true;
    CallHook(Seams().dressForEdition, edition);
    CallHook(Seams().showDebugMenu, false);
    // Called without a test because the check at the top has already returned if this function was
    // not set.
    Seams().showCorrectorModal(edition);
}

void TMenuCorr::rs232Click()
{
    ProgramState& st = St();
    if (st.Edition != DispatcherEdition)
        st.DBEnabled = false;
    if (st.Edition == ModuleEdition) {
        LinkCfg().chStopMod = false;
        CallHook(Seams().showStopModBox, false);
    }
    if (st.Edition == 3)
        CallHook(Seams().modemPanelLayoutT);
    CallHook(Seams().setSettingsCaptions);
    // Stored before the settings window opens, so the language in force at that moment can be
    // compared later.
    st.LangAtPortInit = st.LanguageIndex;
    if (!Seams().showLinkSettings) {
        ReportNotAvailable(QStringLiteral("InRS232"));
        return;
    }
    Seams().showLinkSettings();
}

void TMenuCorr::N4Click() { OpenWithDesktop(QUrl::fromLocalFile(ProgramPath(QStringLiteral("Sorn.hlp")))); }

void TMenuCorr::HelpBDClick() { OpenWithDesktop(QUrl::fromLocalFile(ProgramPath(QStringLiteral("BD.hlp")))); }

void TMenuCorr::N5Click() { Launch(QStringLiteral("ShowAboutForm")); }

void TMenuCorr::N2Click()
{
    // An empty name means there is no manual for this edition and region, and the command then
    // does nothing.
    const QString rel = ManualFileFor(St().Edition, St().RegionVariant);
    if (!rel.isEmpty())
        Launch(QStringLiteral("ShowWaitPdf"), ProgramPath(rel));
}

void TMenuCorr::N1Click()
{
    // The tables are closed while the database is still enabled; close() then leads to FormClose.
    if (St().DBEnabled) {
        CloseTablesByMask(KindMask(Kind::Zept));
        CloseDataTables();
    }
    close();
}

QString PortScannerPath()
{
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(PortScannerFile);
}

void RunPortScanner()
{
    // The scanner is built and installed with the program, not with its data.
    const QString path = PortScannerPath();
    if (!QFileInfo::exists(path)) {
        ErrorBox(FileNotFoundText(path));
        return;
    }
    // Only the working folder is the data folder; the program itself was found beside the running
    // one.
    if (!QProcess::startDetached(path, {}, St().ExeDir))
        ErrorBox(Tx(LauncherTexts, LauncherRow::StartFailed) + path);
}

QString ClockCorrectionText(int correction, const QString& identText)
{
    constexpr qint64 FirstUnturnedSerial = 2264;
    // mid() counts from 0, so 16 is the 17th character. With a correction of 5, "2263" there gives
    // "-5" and "2264" gives "5". The sign is turned in 64 bits, so even the smallest int has a
    // positive counterpart.
    const qint64 serial = StrToInt64Def0(identText.mid(16, 4));
    return QString::number(serial < FirstUnturnedSerial ? -qint64(correction) : qint64(correction));
}

QString ClockCorrectionText(int correction)
{
    // Without a corrector window's hook the text is empty, its number counts as 0, and the sign is
    // turned.
    const auto& ident = Hooks().IdentityText;
    return ClockCorrectionText(correction, ident ? ident() : QString());
}
