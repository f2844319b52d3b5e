/*
 * Ties the corrector menu's item names to the functions they run, and holds the commands that need
 * more than one call. CorrectMenuCommands hands out the table; its entries are plain function
 * pointers, so what a command needs comes from shared state such as St(), Corr() and Correct().
 * Reads go to StartCorrRead, and many windows are opened by name through LaunchWindow. Several
 * commands first check that the window they lead to can be opened, before they change or hide what
 * is shown.
 */
#include "classic/CorrectMenu.h"

#include "classic/AddrChooser.h"
#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchiveGaps.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectRead.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/InReadCor.h"
#include "classic/InitPort.h"
#include "classic/OldCopies.h"
#include "common/DateUtil.h"
#include "common/PortPresence.h"
#include "common/StrUtil.h"
#include "link/ClassicExchange.h"
#include "link/DebugRS.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/ModemWindow.h"
#include "link/PhoneBookEditor.h"
#include "link/SerialPort.h"
#include "link/TerminalSession.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString s(const char* name) { return QString::fromLatin1(name); }

void launch(const char* name) { LaunchWindow(s(name)); }

// A window with nothing behind it yet: its launch says so and the caller
// leaves the corrector window as it is.
bool unavailable(const QString& name)
{
    // With canLaunch unset every name counts as available. For a name it refuses, the launch is
    // still made so that the launcher can tell the user, and true asks the caller to stop.
    if (!CorrHook().canLaunch || CorrHook().canLaunch(name))
        return false;
    LaunchWindow(name);
    return true;
}

// The kind is a template argument because a table entry is a plain function pointer and can carry
// no value: read<5> is a function that calls StartCorrRead(5).
template <std::uint8_t Kind>
void read()
{
    StartCorrRead(Kind);
}

// Shows the error itself, so a caller just stops on false.
bool portPresent(const QString& port)
{
    if (TestComPort(port))
        return true;
    ErrorBox(CorrText(CorrWindowRow::MsgPortOpenError) + port);
    return false;
}

QString reportFolder()
{
    const QString folder = ProgramPath(QStringLiteral("Report/"));
    QDir().mkpath(folder);
    return folder;
}

const QString kPrtFilter = QStringLiteral("Файл в формате (*.prt) (*.prt)");

void openPrt()
{
    // What was read stays until another file has been chosen.
    const QString chosen = ChooseFile(Correct(), s("OpenDialog1"), false, reportFolder(), kPrtFilter, QString());
    // The empty test comes first, so a cancelled dialog launches nothing.
    if (chosen.isEmpty() || unavailable(s("ShowZagrFile")))
        return;
    PrepareClassicWindow();
    St().IsNewCor = false;
    Corr().PrtFilePath = chosen;
    LaunchWindow(s("ShowZagrFile"), CorrText(CorrWindowRow::MsgFileColon) + chosen);
}

void savePrt()
{
    if (St().IsNewCor) {
        ErrorBox(CorrText(CorrWindowRow::MsgPrtNotSupported));
        return;
    }
    if (!HasCorrectorData())
        return;
    Corr().ReadSource = 2;
    const QString chosen = ChooseFile(Correct(), s("SaveDialog1"), true, reportFolder(), kPrtFilter,
                                      DeviceFilePrefix() + CorrectorFileStem());
    if (chosen.isEmpty())
        return;
    const QString target = SavedFileName(chosen, QStringLiteral(".prt"));
    // The test is on the name that will be stored, which may differ from the chosen one once
    // SavedFileName has handled the extension. Refusing leaves PrtFilePath as it was.
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    Corr().PrtFilePath = target;
    LaunchWindow(s("ShowZagrFile"), CorrText(CorrWindowRow::MsgFileColon) + target);
}

void saveOld() { SaveOldCopy(Correct()); }

void newCorr()
{
    St().EEpWinOpen = false;
    SetSendDelay(true);
    CorrectGrids().ClearArchiveGrids(St().IsNewCor);
    launch("ShowRS_NewC");
}

// Each row pairs an item's form name with its command. Lambdas here must capture nothing, or they
// would not convert to the pointer in run.
const CorrMenuCommand kCommands[] = {
    // ФАЙЛ
    {"N20", openPrt},
    {"fBD", [] { launch("ChoosePackFileToOpen"); }},
    {"fPrb",
     [] {
         if (unavailable(s("ChoosePrbFile")))
             return;
         launch("ChoosePrbFile");
     }},
    {"N21", savePrt},
    {"txt1",
     [] {
         if (HasCorrectorData())
             launch("WriteTextReport");
     }},
    {"xls1",
     [] {
         if (HasCorrectorData())
             launch("ShowPrXls");
     }},
    {"rdFilOld", OpenOldCopyCommand},
    {"wrFilOld", saveOld},
    {"N7", [] { launch("ShowViewDir"); }},
    {"newCorr", newCorr},
    {"BD", DatabaseCommand},
    {"N14",
     [] {
         St().ReportSource = 0;
         launch("ShowPrint_ku");
     }},
    // АДРЕС
    {"N23", [] { ShowAdrCr(Correct()); }},
    {"N24", [] { ShowEditorAdrM(AddressBook, Correct()); }},
    // RS-232
    {"N17", read<0>},
    {"N26", read<1>},
    {"N18", read<2>},
    {"N3", read<3>},
    {"N4", read<4>},
    {"N6", read<5>},
    {"N8", read<6>},
    {"N10", read<7>},
    {"N11", read<8>},
    {"N12", read<9>},
    {"N22", read<10>},
    {"N13", ShowInReadCor},
    // LPT
    {"LPT_rdArc", LptReadCommand},
    {"N111", [] { launch("ShowFlash"); }},
    {"N81", TransferUnitCommand},
    {"K3001", [] { launch("ShowMet_K300"); }},
    {"FZL", CalibrationCommand},
    // МОДЕМ
    {"N110", ModemConnectCommand},
    {"mTestM", ModemInitCommand},
    {"N33", [] { ShowEditorAdrM(PhoneBook, Correct()); }},
    // ОТЛАДКА
    {"RS2321", ShowDebugRSModal},
    {"RS2322", ReinitPortModal},
    {"N_WrProgParam", WriteProgParamsCommand},
    {"N1", [] { WriteGapReport(CorrectGrids()); }},
    {"N30", PasswordCommand},
    // СПРАВКА
    {"N27", AlarmCodesCommand},
    {"N28", [] { launch("ShowAboutForm"); }},
    {"N9", [] { CallHook(CorrHook().showManual); }},
    {"EraseMod", HangUpModem},
    {"N5",
     [] {
         if (TCorrect* w = Correct())
             w->N5Click();
     }},
};
} // namespace

// The span points at a static table and stays valid for the whole run.
std::span<const CorrMenuCommand> CorrectMenuCommands() { return kCommands; }

void ShowModemDialog()
{
    TModC w(Correct());
    RunCorrModal(w);
}

void ModemConnectCommand()
{
    ProgramState& st = St();
    // The test precedes any change of state, so a refusal leaves ModemUsed and the window as they
    // were.
    if (st.ModemLinked) {
        MsgBox(CorrText(CorrWindowRow::MsgBreakConnection), QString(), MsgIcon::Warning);
        return;
    }
    st.ModemUsed = true;
    PrepareClassicWindow();
    ShowModemDialog();
}

void ModemInitCommand()
{
    PrepareModemTerminal();
    launch("ShowTesMod");
}

void DatabaseCommand()
{
    TCorrect* w = Correct();
    if (w && w->modemIndicatorShown()) {
        ErrorBox(CorrText(CorrWindowRow::MsgBusy));
        return;
    }
    const QString name = s("ShowChargBDModal");
    // A hidden corrector window with no polling window over it could not be reached again.
    if (unavailable(name))
        return;
    // Reached only once both refusals are behind, so a busy or unavailable window leaves the port
    // and the poll attempts alone.
    CloseLinkPort();
    CallHook(CorrHook().resetPollAttempts);
    // name is captured by reference, so the function must not be kept for use after this command
    // returns.
    if (w)
        w->HideWhile([&name] { LaunchWindow(name); });
    else
        LaunchWindow(name);
}

void CalibrationCommand()
{
    // While StaticText1 begins with X, the user gets a message and no window opens; otherwise
    // IsNewCor picks the window.
    if (StripSpaces(CorrWin().text(s("StaticText1"))).startsWith(u'X')) {
        MsgBox(CorrText(CorrWindowRow::MsgReadParamsFzl));
        return;
    }
    launch(St().IsNewCor ? "ShowPassFZL" : "ShowFZL");
}

void TransferUnitCommand()
{
    if (unavailable(s("ShowQVU_8_16")))
        return;
    ProgramState& st = St();
    const LinkSettings& cfg = LinkCfg();
    ReplyTimer().stop();
    Corr().QvuPortAbsent = false;
    PrepareClassicWindow();
    // With this box ticked the port steps below are skipped.
    if (cfg.CheckBox_ErUSB) {
        launch("ShowQVU_8_16");
        return;
    }
    // PortInitOpen bars a second run while the port window is up, as its modal loop can deliver
    // another command. Each way out after it is set puts it back to false.
    if (st.PortInitOpen)
        return;
    Corr().InitPortFromCorr = true;
    st.PortInitOpen = true;
    st.TransferUnitRead = false;
    // A missing port still opens the window, with QvuPortAbsent set beforehand to tell the two
    // cases apart.
    if (!TestComPort(cfg.ComboBox_RS_USB)) {
        st.PortInitOpen = false;
        Corr().QvuPortAbsent = true;
        launch("ShowQVU_8_16");
        return;
    }
    if (PortIsOpen())
        PortClose();
    TfInitPort port(Correct());
    RunCorrModal(port);
    st.PortInitOpen = false;
}

void PasswordCommand()
{
    if (portPresent(GetLinkPortName()))
        launch("ShowParolCr");
}

void WriteProgParamsCommand()
{
    // Only edition 1 reloads the database views, and it does so before the port window.
    if (St().Edition == 1)
        CallHook(CorrHook().reloadDbViews);
    ReinitPortModal();
    launch("ShowPrPar");
}

void AlarmCodesCommand() { launch(St().Edition == 3 ? "ShowHhs_DGF" : "ShowHhs_cr"); }

void LptReadCommand()
{
    St().IsNewCor = false;
    PrepareClassicWindow();
    launch("ShowZag_Lpt");
}

void OpenOldCopyCommand()
{
    // The copy is opened by the page-file reader; without it the window is
    // left as it is and the user told.
    if (!CorrHook().openPageFile) {
        launch("OpenPrbFile");
        return;
    }
    OpenOldCopy(Correct());
}
