#include "app/Launchers.h"

#include "app/AboutForm.h"
#include "app/AppTexts.h"
#include "app/WaitPanels.h"
#include "app/Forms.h"
#include "classic/ParolCrForm.h"
#include "classic/PrParForm.h"
#include "classic/SelectiveWindow.h"
#include "link/PhoneBookEditor.h"
#include "link/TerminalWindow.h"
#include "reports/ReportLaunch.h"
#include "shell/Messages.h"

#include <QDesktopServices>
#include <QDialog>
#include <map>

namespace {
ModalRunner g_runner;
DesktopOpener g_opener;

// The launchers of the whole program.  An entry without a function is a
// window still to come.
std::map<QString, Launcher>& registry()
{
    static std::map<QString, Launcher> reg = [] {
        std::map<QString, Launcher> r;
        for (const char* name : {
                 "ShowWrRd_Tixa", "ShowContrMod", "ShowWrSIM_Ph", "ShowTaskEEx", "ShowTIXA",
                 "ShowSetQNS", "ShowWrRd_CSD_GPRS", "ShowCSD_GPRS", "ShowFlouT", "ShowSetRS",
                 "ShowDiagFlags", "ShowTesMod", "ShowEditorAdrM", "ShowInitPort", "ShowVersRS",
                 "ShowSelecRd", "ShowZag_Lpt", "ShowFlash", "ShowQVU_8_16", "ShowFZL",
                 "ShowEditFZL", "ShowPassFZL", "ShowMet_K300", "ShowParolCr", "ShowPrPar",
                 "ShowRS_NewC", "ShowWrRdEEp", "ShowCFil_NC", "ShowWrPP_DGF", "ShowWrAutoDGF",
                 "ShowListParDGF", "ShowUpTap", "ShowSelBD_Baz", "ShowSelect_C_Gr", "ShowWrRd_Gr",
                 "ShowWR_fBD", "ShowSelRegC", "ShowSelRegG", "ShowListGr", "ShowLastWr",
                 "ShowDirSynch", "ShowRefreshBD", "ShowStopQ", "ShowRadSil", "ShowChargBDModal",
                 "ShowJoin", "ShowPrint_ku", "ShowCSV", "ShowColorG", "ShowSet_Gr", "ShowSaveG",
                 "ShowPutStat", "ShowHhs_cr", "ShowZagrFile", "ShowViewDir", "ShowSelectBD",
                 "ShowMaskAl", "StartReportPrint", "ShowSost_YMC", "ShowStepSornM",
                 "ShowControllerArchives", "ShowPPar_YMC", "ShowWinRd_TM", "ShowSornTM_C",
                 "ShowParTM_TS", "ShowPar_TM", "ShowCurMet_TM", "ShowTM", "ShowWrAutoGRS",
                 "ShowSostYTM", "ShowHhs_DGF"})
            r[QString::fromLatin1(name)] = nullptr;
        r[QStringLiteral("ShowWaitProc")] = [](const QVariant& v) { ShowWaitProc(v.toInt()); };
        r[QStringLiteral("ShowWaitPdf")] = [](const QVariant& v) { ShowWaitPdf(v.toString()); };
        r[QStringLiteral("ShowAboutForm")] = [](const QVariant&) { ShowAboutForm(); };
        // The phone book from the main menu; a value names another mode.
        r[QStringLiteral("ShowEditorAdrM")] = [](const QVariant& v) {
            TEditorAdrM dlg(v.isValid() ? v.toInt() : PhoneBook, MainOwner());
            RunModal(dlg);
        };
        r[QStringLiteral("ShowTesMod")] = [](const QVariant&) {
            TfTesMod win(MainOwner());
            RunModal(win);
        };
        r[QStringLiteral("ShowParolCr")] = [](const QVariant&) { ShowParolCr(MainOwner()); };
        r[QStringLiteral("ShowSelecRd")] = [](const QVariant&) { ShowSelecRd(MainOwner()); };
        r[QStringLiteral("ShowPrPar")] = [](const QVariant&) { ShowPrPar(MainOwner()); };
        r[QStringLiteral("ShowPrint_ku")] = [](const QVariant&) { ShowPrint_ku(MainOwner()); };
        r[QStringLiteral("StartReportPrint")] = [](const QVariant& v) {
            StartReportPrint(v.toInt(), MainOwner());
        };
        return r;
    }();
    return reg;
}
} // namespace

ModalRunner SetModalRunner(ModalRunner runner)
{
    std::swap(g_runner, runner);
    return runner;
}

int RunModal(QDialog& dlg)
{
    return g_runner ? g_runner(dlg) : dlg.exec();
}

QStringList LauncherNames()
{
    QStringList names;
    for (const auto& [name, fn] : registry())
        names << name;
    return names;
}

bool LauncherAvailable(const QString& name)
{
    const auto it = registry().find(name);
    return it != registry().end() && it->second;
}

void Launch(const QString& name, const QVariant& value)
{
    const auto it = registry().find(name);
    if (it == registry().end() || !it->second) {
        ReportNotAvailable(name);
        return;
    }
    // A copy: the window may replace its own entry while it is open.
    const Launcher launcher = it->second;
    launcher(value);
}

Launcher SetLauncher(const QString& name, Launcher launcher)
{
    std::swap(registry()[name], launcher);
    return launcher;
}

void ReportNotAvailable(const QString& name)
{
    MsgBox(Tx(LauncherTexts, LauncherRow::NotAvailable) + name, QString(), MsgIcon::Warning);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    std::swap(g_opener, opener);
    return opener;
}

bool OpenWithDesktop(const QUrl& url)
{
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}
