#include "app/ProgramMain.h"

#include "app/CorrectorWiring.h"
#include "app/Forms.h"
#include "app/DbJob.h"
#include "app/InitProgram.h"
#include "app/MainCommands.h"
#include "app/GroupWiring.h"
#include "app/Launchers.h"
#include "app/Seams.h"
#include "app/AppTexts.h"
#include "reports/GraphWindow.h"
#include "reports/ReportFiles.h"
#include "reports/StatColumns.h"
#include "reports/PageSetup.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportHooks.h"
#include "reports/ReportRun.h"
#include "reports/ReportChoices.h"
#include "reports/ReportSeams.h"
#include "app/MenuCorr.h"
#include "app/Splash.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbState.h"
#include "database/DirSynchLogic.h"
#include "newcorr/NewCorHooks.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/CFilNCWindow.h"
#include "newcorr/PrbFile.h"
#include "newcorr/WrRdEEp.h"
#include "newcorr/UpTap.h"
#include "newcorr/DgfWindows.h"
#include "classic/CorrectHooks.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmSheet.h"
#include "telemech/TmTables.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/RecordDecode.h"
#include "reports/NewerAlarms.h"
#include "database/DbStore.h"
#include "database/EdCorBD.h"
#include "database/EdGas.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "link/InRS232.h"
#include "link/LinkHooks.h"
#include "link/ModemLine.h"
#include "link/ModuleFrame.h"
#include "link/ModuleWindows.h"
#include "classic/ClassicState.h"
#include "classic/CorrectEdition.h"
#include "classic/CorrectForm.h"
#include "classic/CorrView.h"
#include "classic/ParamEdit.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "classic/Units.h"
#include "common/AlarmSignal.h"
#include "database/WaitWrBD.h"
#include "platform/ProgramDir.h"
#include "shell/Editions.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "app/MessageBoxes.h"
#include "database/EdCorBDRecord.h"
#include "database/Journal.h"
#include "newcorr/PageFile.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <functional>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
QString g_title;

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void printLine(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Nobody is there to answer a box: its text goes to the report, and the
// first button is taken.
MsgResult printMessageBox(const QString& text, const QString&, MsgIcon, MsgButtons buttons)
{
    printLine(QStringLiteral("Message=") + QString(text).replace(u'\n', u' '));
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                              : MsgResult::Ok;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the window a main-menu command opened shows: its name and caption,
// where it lies on its screen, and the telemechanics notebook's pages when
// that is shown.
QString commandWindowReport(QWidget* window)
{
    QStringList lines{QStringLiteral("Opened=") + window->objectName() + u'|' + window->windowTitle(),
                      QStringLiteral("Frame=") + rectText(window->frameGeometry())};
    if (const QScreen* screen = window->screen())
        lines << QStringLiteral("Available=") + rectText(screen->availableGeometry());
    if (TCorrect* corrector = Correct(); corrector && window == corrector) {
        QStringList pages;
        if (corrector->TabN_TM->isVisible())
            for (int i = 0; i < corrector->TabN_TM->count(); ++i)
                if (corrector->TabN_TM->isTabVisible(i))
                    pages << corrector->TabN_TM->tabText(i);
        lines << QStringLiteral("TmPages=") + pages.join(u'|');
    }
    return lines.join(u'\n');
}

// Clicks a main-menu command and, once the windows it opens have settled (and
// a window manager has framed them), reports the one in front, closes it as
// its user would and ends the program.
void reportCommandWindow(TMenuCorr* main, QAction* command)
{
    class Watch : public QObject {
    public:
        explicit Watch(TMenuCorr* main) : QObject(main)
        {
            m_settle.setSingleShot(true);
            m_settle.setInterval(300);
            connect(&m_settle, &QTimer::timeout, this, [this, main] {
                QWidget* front = QApplication::activeModalWidget();
                if (!front)
                    return;
                const bool framed = front->frameGeometry() != front->geometry() ||
                                    QGuiApplication::platformName() != u"xcb";
                if (!framed && ++m_waits < 20) {
                    m_settle.start();
                    return;
                }
                printLine(commandWindowReport(front));
                if (TCorrect* corrector = Correct(); corrector && front == corrector)
                    corrector->action(QStringLiteral("N5"))->trigger();
                else
                    front->close();
                QTimer::singleShot(0, main, [main] { main->N1Click(); });
            });
        }
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow())
                m_settle.start();
            return false;
        }

    private:
        QTimer m_settle;
        int m_waits = 0;
    };
    qApp->installEventFilter(new Watch(main));
    command->trigger();
}

void watchForStateReport(TMenuCorr* main)
{
    const QString mode = qEnvironmentVariable(ReportStateVariable);
    QObject::connect(main, &TMenuCorr::initialised, main, [main, mode] {
        printLine(StateReport());
        if (mode == u"corrector")
            QTimer::singleShot(0, main, [main] { reportCommandWindow(main, main->noTuning); });
        else if (mode == u"settings")
            QTimer::singleShot(0, main, [main] { reportCommandWindow(main, main->rs232); });
        else if (mode != u"stay")
            main->N1Click();
    });
}

// A seam that acts on the link-settings window when it is there.
template <typename F>
auto onLinkForm(F act)
{
    return [act](auto... args) {
        if (TInRS232* form = InRS232())
            act(*form, args...);
    };
}
} // namespace

QString ApplicationTitle() { return g_title; }

void SetApplicationTitle(const QString& title)
{
    g_title = title;
    if (TMenuCorr* main = Forms().MenuCorr; main && main->TrayIcon)
        main->TrayIcon->setToolTip(title);
}

void InstallAppHooks()
{
    Hooks().CheckOptionsPassword = CheckOptionsPassword;
    Hooks().LoadStatColumns = LoadStatColumns;
    InstallModemHandlers();
    InstallModuleHandlers();
    InstallModuleWindowHandlers();
    InstallWaitWrBDWindow();
    // What the database reads of the corrector in work.
    DbHook().ShownCorrectorNumber = [] { return CorrWin().text(QStringLiteral("StaticText1")); };
    DbHook().EnterpriseText = [] { return CorrWin().text(QStringLiteral("LabeledEdit29")); };
    DbHook().BranchText = [] { return CorrWin().text(QStringLiteral("LabeledEdit28")); };
    DbHook().NetworkAddress = [] { return int(St().CorAddr); };
    DbHook().PressUnitText = [] { return Cls().PressUnitText; };
    DbHook().IsMassUnitMode = [] { return IsMassUnitMode(); };
    LinkHook().ShowInitPort = [] { Launch(QStringLiteral("ShowInitPort")); };
    LinkHook().WindowAvailable = LauncherAvailable;
    LinkHook().LaunchWindow = [](const QString& name) { Launch(name); };
    DbHook().ShowSelBD_Baz = [](int kind) { Launch(QStringLiteral("ShowSelBD_Baz"), kind); };
    DbHook().ShowReport = [] { Launch(QStringLiteral("ShowPrint_ku")); };
    DbHook().ShowErCorBD = [] { Launch(QStringLiteral("ShowErCorBD")); };
    DbHook().ShowMakeGrafMK = [] { Launch(QStringLiteral("ShowMakeGrafMK")); };
    InstallGraphHooks();
    GraphHook().showSelectBD = [](int purpose) { Launch(QStringLiteral("ShowSelectBD"), purpose); };
    // The reports' corrector lines read the directory's current record.
    RepHooks().directoryField = [](int n) { return ReadTableField(Kind::Zept, n); };
    InstallGroupHooks();

    // Link-settings window.
    Seams().showLinkSettings = onLinkForm([](TInRS232& f) { RunModal(f); });
    Seams().setSettingsCaptions = onLinkForm([](TInRS232& f) { f.SetSettingsCaptions(); });
    Seams().modemPanelLayoutT = onLinkForm([](TInRS232& f) { f.LayoutModemPanel(); });
    Seams().showStopModBox = onLinkForm([](TInRS232& f, bool on) { f.ShowStopModBox(on); });
    Seams().showDebuggerBox = onLinkForm([](TInRS232& f, bool on) { f.ShowDebuggerBox(on); });
    Seams().hideLinkDbControls = onLinkForm([](TInRS232& f) { f.HideDbControls(); });
    Seams().viewerLinkForm = onLinkForm([](TInRS232& f) { f.SetupViewerLinkForm(); });
    ModemHook().ShowLinkSettings = onLinkForm([](TInRS232& f) {
        f.SetSettingsCaptions();
        RunModal(f);
    });
    SettingsHook().RunPortScanner = RunPortScanner;
    SettingsHook().CloseDbTables = [] {
        CloseTablesByMask(KindMask(Kind::Zept));
        CloseDataTables();
    };
    SettingsHook().RerunDbJob = [] { RunDbJob(DbJobPath(), 1); };
    SettingsHook().CloseMainWindow = [] {
        if (TMenuCorr* main = Forms().MenuCorr)
            main->close();
    };

    // Database windows: modal through the program's one routine, owned by the
    // main window, launched by name.
    DbJobHook().WindowOwner = MainOwner;
    SetLauncher(QStringLiteral("ShowEdCorBD"), [](const QVariant& v) { ShowEdCorBDWindow(v.toInt()); });
    SetLauncher(QStringLiteral("ShowEdGas"), [](const QVariant&) { ShowEdGasWindow(); });
    DbHook().ShowEdCorBD = [](int mode) { Launch(QStringLiteral("ShowEdCorBD"), mode); };
    DbHook().ShowEdGas = [] { Launch(QStringLiteral("ShowEdGas")); };
    EdCorHook().ReadOverModem = [] {
        const TCorrect* window = Correct();
        return window && !window->Label_ConnectModem->isHidden();
    };
    // What the database start-up does to the program block and its windows.
    DbJobHooks& job = DbJobHook();
    job.InitProgram = InitProgram;
    job.SetupViewerEdition = SetupViewerEdition;
    job.HideMainWindow = [] {
        if (QWidget* main = MainOwner())
            main->hide();
    };
    job.ShowDbMenus = [](bool on) { CallHook(Seams().showDbMenus, on); };
    job.HideCorrectorWindow = [] { CallHook(Seams().hideCorrectorWindow); };
    job.ApplySynchModeControls = [] { CallHook(Seams().applySynchModeControls); };
    job.CloseMainWindow = [] { CallHook(SettingsHook().CloseMainWindow); };
    job.LockSynchBoxes = onLinkForm([](TInRS232& f) {
        for (QCheckBox* box : {f.CheckBox_SynchBD, f.CheckBox_Modify}) {
            const QSignalBlocker quiet(box);
            box->setChecked(false);
            box->setEnabled(false);
        }
    });
    Seams().synchBusy = [] { return SynchGoOn(); };
    job.StartCycleTimer = [] { CallHook(Seams().startCycleTimer); };
    job.ShowRefreshBD = [] { Launch(QStringLiteral("ShowRefreshBD")); };

    // Reports: their modal windows open through the program's one modal
    // routine, their launchers and seams through the program's registry.
    // Every report writer, WriteCharLine included, writes through the one line writer.
    RegisterReportLineWriter();
    Seams().defaultPageSetup = DefaultPageSetup;
    Seams().finishReport = FinishReport;
    // The alarm signal of polling blinks the main window's indicator.
    AlarmSignalHook().blink = [](bool on) {
        if (TMenuCorr* main = Forms().MenuCorr)
            on ? main->Timer_indBlink->start() : main->Timer_indBlink->stop();
    };
    SetReportSeam(QStringLiteral("ShowWaitProc"), [] {
        Launch(QStringLiteral("ShowWaitProc"));
        return true;
    });
    SetReportSeam(QStringLiteral("ShowAboutForm"), [] {
        Launch(QStringLiteral("ShowAboutForm"));
        return true;
    });
    // The report window's other windows, by their launchers; one not built
    // yet tells the user so.
    const auto launches = [](const QString& seam, std::function<QString()> launcher) {
        SetReportSeam(seam, [launcher] {
            Launch(launcher());
            return true;
        });
    };
    launches(QStringLiteral("ShowPutStat"), [] { return QStringLiteral("ShowPutStat"); });
    // A group's daily or hourly statistics are prepared in the group window first.
    SetReportSeam(QStringLiteral("ShowGroupPreparation"), [] {
        Launch(QStringLiteral("ShowSelectBD"), 1);
        return true;
    });
    // The old help files cannot be shown here: the report window's help is the manual of the main menu.
    SetReportSeam(QStringLiteral("ShowHelp"), [] {
        const QString rel = ManualFileFor(St().Edition, St().RegionVariant);
        if (rel.isEmpty())
            return false;
        Launch(QStringLiteral("ShowWaitPdf"), ProgramPath(rel));
        return true;
    });
    // The report window's closing gives each edition its own archive-grid layout back.
    SetReportSeam(QStringLiteral("RestoreGridColumns"), [] {
        switch (St().Edition) {
        case 5: SetGridLayoutW(); break;
        case 8:
        case 9: SetGridLayoutG(); break;
        default: SetArchiveGridColWidths(); break;
        }
        return true;
    });
    launches(QStringLiteral("ShowCSV"), [] { return QStringLiteral("ShowCSV"); });
    launches(QStringLiteral("ShowAlarmCodes"),
             [] { return St().Edition == 3 ? QStringLiteral("ShowHhs_DGF") : QStringLiteral("ShowHhs_cr"); });
    launches(QStringLiteral("DatabaseReportNotBuilt"), [] {
        switch (RepChoices().kind) {
        case RepKind::StatD: return QStringLiteral("DbReportStat");
        case RepKind::Index: return QStringLiteral("DbReportIndex");
        case RepKind::Quest: return QStringLiteral("DbReportQuest");
        default: return QStringLiteral("DbReportParams");
        }
    });

    InstallCorrectorHooks();
    RegisterNewCorHooks();
    SetLauncher(QStringLiteral("ShowWrRdEEp"), [](const QVariant& v) {
        const auto mode = std::uint8_t(v.toInt());
        if (!ReadModeAvailable(mode)) {
            ReportNotAvailable(QStringLiteral("ShowWrRdEEp"));
            return;
        }
        ShowWrRdEEp(mode, MainOwner());
    });
    SetLauncher(QStringLiteral("ShowUpTap"), [](const QVariant& v) { ShowUpTap(std::uint8_t(v.toInt()), MainOwner()); });
    CorrHook().stopValveMachine = StopValveMachine;
    // The exchange window of the newer devices, owned by the main window.
    RegisterRsNewCHooks();
    SetLauncher(QStringLiteral("ShowRS_NewC"), [](const QVariant&) { ShowRS_NewC(MainOwner()); });
    // The polling window's "settings" button: the selective read of the newer
    // devices with the poll task's selection, in the read progress window.
    SetLauncher(QStringLiteral("StartSelectiveRead"), [](const QVariant&) { StartSelectiveRead(); });
    Seams().clearDeviceReadState = ClearDeviceReadState;
    // The list of stored newer devices, the page-file opener and chooser.
    RegisterDeviceListHooks();
    SetLauncher(QStringLiteral("ShowCFil_NC"), [](const QVariant& v) {
        const auto mode = std::uint8_t(v.toInt());
        if (mode != 1 && mode != 2) {
            ReportNotAvailable(QStringLiteral("ShowCFil_NC"));
            return;
        }
        ShowCFil_NC(mode, MainOwner());
    });
    SetLauncher(QStringLiteral("ChoosePrbFile"), [](const QVariant&) {
        ChoosePrbFile(Correct() ? static_cast<QWidget*>(Correct()) : MainOwner());
    });
    // The household meters' group write, its machine and its list.
    SetLauncher(QStringLiteral("ShowWrPP_DGF"), [](const QVariant&) { ShowWrPP_DGF(MainOwner()); });
    SetLauncher(QStringLiteral("ShowWrAutoDGF"), [](const QVariant&) { ShowWrAutoDGF(); });
    SetLauncher(QStringLiteral("ShowListParDGF"), [](const QVariant&) { ShowListParDGF(); });
    RegisterTelemechHooks(SetLauncher);
    // The sensor alarms of the reports name the sensors the last parameter
    // page of a telemechanics unit gave.
    NcDecoder().DecodeTmParamPage = [decode = NcDecoder().DecodeTmParamPage] {
        CallHook(decode);
        TmSensorState& r = TmSensors();
        const TmSensorConfig& c = TmConfig();
        for (std::size_t ch = 1; ch < r.TmSensorKinds.size(); ++ch)
            r.TmSensorKinds[ch] = c.TmSensorKinds[ch];
        for (std::size_t ch = 1; ch < r.TmSensorKinds2.size(); ++ch)
            r.TmSensorKinds2[ch] = c.TmSensorKinds2[ch];
    };
    TmSensors().discreteName = [](int kind) { return TmKindName(TmPageDiscreteNames(), kind); };
    NcRecSeam().SensorAlarmText = [](int code) { return SensorAlarmText(code); };
    // The configurator shows an image entry from its page file.
    EdCorHook().ReplayEntryImage = [] { DescribeStoredFile(PrbReplayName()); };
    // One-parameter reads and writes, their dialog and the field editing.
    RegisterParamCmdHooks();
    InstallParamCmdDialog();
    ParamEditHook().clockCorrectionText = [](int correction) { return ClockCorrectionText(correction); };
}

QString StateReport()
{
    const ProgramState& st = St();
    QStringList lines;
    lines << QStringLiteral("Edition=%1").arg(st.Edition)
          << QStringLiteral("Title=") + ApplicationTitle()
          << QStringLiteral("DatabaseEdition=") + flag(IsDatabaseEdition(st.Edition))
          << QStringLiteral("DBEnabled=") + flag(st.DBEnabled)
          << QStringLiteral("StartedD=") + flag(st.StartedD)
          << QStringLiteral("StartedV=") + flag(st.StartedV)
          << QStringLiteral("LanguageIndex=%1").arg(st.LanguageIndex)
          << QStringLiteral("ListSep=") + st.ListSep
          << QStringLiteral("ProgramFolder=") + st.ExeDir;
    if (const TMenuCorr* main = Forms().MenuCorr) {
        lines << QStringLiteral("Caption=") + main->windowTitle()
              << QStringLiteral("Size=%1x%2").arg(main->width()).arg(main->height())
              << QStringLiteral("Menu=") +
                     QStringList{main->noTuning->text(), main->rs232->text(), main->N3->title(),
                                 main->N1->text(), main->N5->text(), main->N2->text()}
                         .join(u'|');
    }
    return lines.join(u'\n');
}

int ProgramMain(int& argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window closes, not when the last window
    // goes (the main window hides while the corrector or polling window is open).
    QApplication::setQuitOnLastWindowClosed(false);
    St().ExeDir = ResolveProgramDir();
    InstallAppHooks();
    const bool reportState = qEnvironmentVariableIsSet(ReportStateVariable);
    SetMsgBoxHandler(reportState ? MsgBoxHandler(printMessageBox) : MsgBoxHandler(ShowMessageBox));

    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    splash->repaint();
    SetApplicationTitle(EditionOfFile(ProgramFileName()).title);

    if (!CreateLongLivedForms())
        return 0;
    splash.reset();

    TMenuCorr* main = Forms().MenuCorr;
    if (reportState)
        watchForStateReport(main);
    main->show();
    const int rc = QApplication::exec();
    FreeLongLivedForms();
    return rc;
}
