/*
 * Fills the callback slots through which the corrector units, the database and the main window's
 * start-up reach one another. InstallCorrectorHooks sets the slots and launchers that need no
 * window pointer. WireCorrectorWindow fills the AppSeams slots once a corrector window exists, and
 * UnwireCorrectorWindow empties the same slots before that window is deleted. Most callbacks look
 * up their target when they run, but two of the seams hold the window pointer itself, so the order
 * of wiring, unwiring and deletion matters.
 */
#include "app/CorrectorWiring.h"

#include "app/Forms.h"
#include "app/Launchers.h"
#include "app/MenuCorr.h"
#include "app/Seams.h"
#include "classic/ArchiveGrid.h"
#include "classic/ClassicHooks.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectEdition.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectWindow.h"
#include "classic/FlashForm.h"
#include "classic/InitPort.h"
#include "classic/Qvu16Form.h"
#include "classic/QvuImage.h"
#include "classic/Units.h"
#include "classic/VersRSForm.h"
#include "classic/ZagLptForm.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "database/TableWriters.h"
#include "database/DbState.h"
#include "link/LinkPort.h"
#include "telemech/HhsDgf.h"
#include "telemech/SostYTM.h"

#include <QAction>

namespace {
void showMenus(std::initializer_list<const char*> names, bool on)
{
    for (const char* n : names)
        CorrWin().setVisible(QString::fromLatin1(n), on);
}

// Reads the field at the moment of the call, so the database hooks below get the text as it stands
// then, not as it was when they were installed.
QString shownText(const char* field) { return CorrWin().text(QString::fromLatin1(field)); }

// The parameter-set writer's directory records, by their directory fields.
void wirePrParDirectory()
{
    // Field indexes in the Zept table. The filter and the reading of the current record both use
    // them, so a change of the table's field order has to be followed here.
    enum : int { IdField = 2, SerialField = 3, TypeField = 4 };
    PrParDirectoryHooks& d = CorrHook().prParDirectory;
    d.refresh = [](const QString& type, bool typeOn, const QString& serial, bool serialOn) {
        QString where = AllRecordsWhere(Kind::Zept);
        // Values are bound by position: "0" comes first, and each condition added below brings its
        // own question mark and its value together. With type "A" and serial " 12 " both switched
        // on, the list becomes "0", "A", "12".
        QVariantList binds{QStringLiteral("0")};
        // A filter that is switched on but blank is skipped; otherwise it would ask for records
        // whose type is an empty string.
        if (typeOn && !type.trimmed().isEmpty()) {
            where += QStringLiteral(" AND ") + QuotedField(Kind::Zept, TypeField) + QStringLiteral(" = ?");
            binds << type.trimmed();
        }
        if (serialOn && !serial.trimmed().isEmpty()) {
            where += QStringLiteral(" AND ") + QuotedField(Kind::Zept, SerialField) + QStringLiteral(" = ?");
            binds << serial.trimmed();
        }
        OpenSelection(Kind::Zept, where, binds);
    };
    // 0, 1 and 2 mean first, prior and next; any other number goes to the last record.
    d.navigate = [](int op) {
        switch (op) {
        case 0: NavFirst(Kind::Zept); break;
        case 1: NavPrior(Kind::Zept); break;
        case 2: NavNext(Kind::Zept); break;
        default: NavLast(Kind::Zept); break;
        }
    };
    d.currentType = [] { return ReadTableField(Kind::Zept, TypeField); };
    d.currentSerial = [] { return ReadTableField(Kind::Zept, SerialField); };
    d.loadCurrent = [] {
        // An empty id answers false before LoadCorrectorParamFile is tried, so the caller learns
        // that nothing was loaded.
        const QString id = ReadTableField(Kind::Zept, IdField).trimmed();
        return !id.isEmpty() && LoadCorrectorParamFile(id);
    };
}
} // namespace

void InstallCorrectorHooks()
{
    RegisterClassicLayoutHooks();
    RegisterClassicParamHooks();
    RegisterCorrectViewHooks();

    CorrectHooks& c = CorrHook();
    c.launch = [](const QString& name, const QVariant& value) { Launch(name, value); };
    c.startDbWrite = [](std::uint8_t kind) { StartDbWrite(kind); };
    c.startNewCorReader = [] { Launch(QStringLiteral("ShowRS_NewC")); };
    // Starts a timer instead of calling a launcher as the line above does, so the window depends
    // on that timer's tick and not on this call.
    c.startTransferUnitWindow = [] { CorrTimer().Timer_StartQVU.start(); };
    c.canLaunch = [](const QString& name) { return LauncherAvailable(name); };
    c.reloadDbViews = [] { ReloadDbViews(); };
    c.resetPollAttempts = [] { CallHook(DbJobHook().ResetPollAttempts); };
    // The main window is looked up on each call because it may not exist yet or may be gone
    // already; the command then does nothing. closeMainWindow below follows the same rule.
    c.showManual = [] {
        if (TMenuCorr* main = Forms().MenuCorr)
            main->N2Click();
    };
    wirePrParDirectory();
    ParamFileHook().ResetCorrectWindow = [] { ResetCorrectWindow(); };
    // The poll book of a stored protocol file names that file.
    WriterHook().ProtocolFileName = [] { return Corr().PrtFilePath; };
    c.closeMainWindow = [] {
        if (TMenuCorr* main = Forms().MenuCorr)
            main->close();
    };
    // From here on windows are registered by name, and the names must match those given to Launch.
    // Launchers that ignore their QVariant leave the parameter unnamed.
    SetLauncher(QStringLiteral("ShowInitPort"), [](const QVariant&) { ShowInitPort(); });
    SetLauncher(QStringLiteral("ShowZag_Lpt"), [](const QVariant&) { ShowZag_Lpt(MainOwner()); });
    SetLauncher(QStringLiteral("ShowFlash"), [](const QVariant&) { ShowFlash(MainOwner()); });
    SetLauncher(QStringLiteral("ShowQVU_8_16"), [](const QVariant&) { ShowQVU_8_16(MainOwner()); });
    RegisterLptDumpHooks();
    RegisterQvu16Hooks();
    // toInt gives 0 for a value that is not a number, and the cast keeps only the low eight bits,
    // so 256 would arrive as mode 0.
    SetLauncher(QStringLiteral("ShowVersRS"), [](const QVariant& mode) { ShowVersRS(std::uint8_t(mode.toInt())); });
    SetLauncher(QStringLiteral("ShowSostYTM"), [](const QVariant&) { ShowSostYTM(MainOwner()); });
    SetLauncher(QStringLiteral("ShowHhs_DGF"), [](const QVariant&) { ShowHhs_DGF(MainOwner()); });

    DbHooks& d = DbHook();
    d.ShownCorrectorNumber = [] { return shownText("StaticText1"); };
    d.EnterpriseText = [] { return shownText("LabeledEdit29"); };
    d.BranchText = [] { return shownText("LabeledEdit28"); };
    // Empty or non-numeric text gives 0, so the database side cannot tell a missing address from a
    // typed 0.
    d.NetworkAddress = [] { return shownText("SpinEdit2").trimmed().toInt(); };
    d.PressUnitText = [] { return Cls().PressUnitText; };
    d.IsMassUnitMode = [] { return IsMassUnitMode(); };
}

void WireCorrectorWindow(TCorrect* window)
{
    // The window must stay alive until UnwireCorrectorWindow has run: hideCorrectorWindow and
    // showCorrectorModal capture the raw pointer. The menu seams go through CorrWin() by item name
    // instead.
    AppSeams& s = Seams();
    s.showDebugMenu = [](bool on) { showMenus({"N15"}, on); };
    s.showWrProgParamMenu = [](bool on) { showMenus({"N_WrProgParam"}, on); };
    s.viewerCorrectorMenus = [] { showMenus({"N81", "N16", "N2", "rdRS_232", "rdLPT", "N30"}, false); };
    s.setCorrectCaptions = [] { SetCorrectCaptions(); };
    s.hideEditionParts = [](std::uint8_t edition) { HideEditionParts(edition); };
    s.showDbMenus = [](bool on) { showMenus({"BD", "fBD"}, on); };
    s.hideCorrectorWindow = [window] { window->hide(); };
    s.showFzlMenu = [] { showMenus({"FZL"}, true); };
    s.layoutClosedState = [] {
        LayoutAlarmPanels(0, false);
        CorrectGrids().statusList().setVisible(false);
    };
    // Edition 3 also gets its own text on the main window's noTuning. The main window is tested
    // first, since the corrector's own set-up has to work without it.
    s.editionSetup = [](std::uint8_t edition) {
        CorrectorEditionSetup(edition);
        if (TMenuCorr* main = Forms().MenuCorr; main && edition == 3)
            main->noTuning->setText(DgfEditionText(DgfText::MainMenu));
    };
    s.setSendPause = [](bool newer) { SetSendDelay(newer); };
    s.dressForEdition = [](std::uint8_t edition) { DressForEdition(edition); };
    s.showCorrectorModal = [window](std::uint8_t edition) { window->ShowModal(edition); };
}

void UnwireCorrectorWindow()
{
    // Mirrors WireCorrectorWindow slot by slot. A seam added there needs its line here too, or it
    // would still be callable after the window it works on is deleted.
    AppSeams& s = Seams();
    s.showDebugMenu = nullptr;
    s.showWrProgParamMenu = nullptr;
    s.viewerCorrectorMenus = nullptr;
    s.setCorrectCaptions = nullptr;
    s.hideEditionParts = nullptr;
    s.showDbMenus = nullptr;
    s.hideCorrectorWindow = nullptr;
    s.showFzlMenu = nullptr;
    s.layoutClosedState = nullptr;
    s.editionSetup = nullptr;
    s.setSendPause = nullptr;
    s.dressForEdition = nullptr;
    s.showCorrectorModal = nullptr;
}
