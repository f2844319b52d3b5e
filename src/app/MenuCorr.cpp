/*
 * Builds the main window and takes the program from start to end. The constructor makes the
 * controls, settles the edition and takes the single-instance lock; a later timer tick does the
 * heavier initialisation, runs the database job and emits initialised(). Showing the window loads
 * the language and reads the command line, which that tick then relies on. Minimising moves the
 * window to the tray, and closing goes through FormClose, whose work is done once. ProgramState
 * holds the edition and flags shared with the other windows.
 */
#include "app/MenuCorr.h"

#include "app/AppTexts.h"
#include "app/DbJob.h"
#include "app/FormParts.h"
#include "app/InitProgram.h"
#include "app/Launchers.h"
#include "app/ProgramMain.h"
#include "app/Seams.h"
#include "database/DbErrors.h"
#include "database/DbHolder.h"
#include "app/SingleInstance.h"
#include "platform/ProgramDir.h"
#include "shell/Editions.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramFormats.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int MainWidth = 730;
constexpr int MainHeight = 210;

bool hasOwnDeviceMenuText(std::uint8_t edition)
{
    // These editions name their own device in the first menu entry; FormShow puts that text over
    // the general one.
    switch (edition) {
    case 3: case 4: case 8: case 9: case 5: case 6: return true;
    default: return false;
    }
}
} // namespace

TMenuCorr::TMenuCorr()
{
    buildForm();
    FormCreate();
}

// The icon goes first, while the window that its handlers use still exists.
TMenuCorr::~TMenuCorr() { RemoveTrayIcon(); }

void TMenuCorr::buildForm()
{
    setWindowTitle(QStringLiteral("nSorn"));
    // CustomizeWindowHint drops the default title buttons and just the minimise button is asked
    // for, so there is no close button and the user leaves by the exit command.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(MainWidth, MainHeight);

    QMenuBar* bar = menuBar();
    noTuning = bar->addAction(QStringLiteral("КОРРЕКТОР"));
    rs232 = bar->addAction(QStringLiteral("УСТАНОВКИ"));
    N3 = bar->addMenu(QStringLiteral("СПРАВКА"));
    N4 = N3->addAction(QStringLiteral("СПРАВКА"));
    N4->setVisible(false);
    HelpBD = N3->addAction(QStringLiteral("СПРАВКА БД"));
    HelpBD->setVisible(false);
    N5 = N3->addAction(QStringLiteral("О ПРОГРАММЕ ... "));
    N2 = N3->addAction(QStringLiteral("ИНСТРУКЦИЯ ПО"));
    N1 = bar->addAction(QStringLiteral("ВЫХОД"));
    connect(noTuning, &QAction::triggered, this, &TMenuCorr::noTuningClick);
    connect(rs232, &QAction::triggered, this, &TMenuCorr::rs232Click);
    connect(N4, &QAction::triggered, this, &TMenuCorr::N4Click);
    connect(HelpBD, &QAction::triggered, this, &TMenuCorr::HelpBDClick);
    connect(N5, &QAction::triggered, this, &TMenuCorr::N5Click);
    connect(N2, &QAction::triggered, this, &TMenuCorr::N2Click);
    connect(N1, &QAction::triggered, this, &TMenuCorr::N1Click);

    pmMenu = new QMenu(this);
    itRestore = pmMenu->addAction(QString::fromUtf8(TrayRestoreText));
    itHide = pmMenu->addAction(QString::fromUtf8(TrayHideText));
    itHide->setVisible(false);
    connect(itRestore, &QAction::triggered, this, &TMenuCorr::RestoreFromTray);
    connect(itHide, &QAction::triggered, this, &TMenuCorr::HideToTray);

    Panel1 = new QFrame(this);
    auto* lay = new QHBoxLayout(Panel1);
    Image1 = new QLabel(Panel1);
    StaticText_SysInf = new QLabel(Panel1);
    StaticText_SysInf->hide();
    CheckBox_DebugCh = new QCheckBox(QStringLiteral("DebugCh"), Panel1);
    CheckBox_DebugCh->hide();
    Edit_ComDeb = new QLineEdit(QStringLiteral("COM18"), Panel1);
    Edit_ComDeb->hide();
    lay->addWidget(Image1);
    lay->addWidget(StaticText_SysInf);
    setCentralWidget(Panel1);

    // Created here but started elsewhere: FormCreate starts the first one, and not for a refused
    // second copy.
    Timer_InitProg = FormTimer(this, 50);
    Timer_indBlink = FormTimer(this, 500);
    Timer_contEXE = FormTimer(this, 250);
    connect(Timer_InitProg, &QTimer::timeout, this, &TMenuCorr::Timer_InitProgTimer);
    connect(Timer_indBlink, &QTimer::timeout, this, &TMenuCorr::Timer_indBlinkTimer);
    connect(Timer_contEXE, &QTimer::timeout, this, &TMenuCorr::Timer_contEXETimer);
}

void TMenuCorr::FormCreate()
{
    ProgramState& st = St();
    st.RegionVariant = 1;
    st.EnergyUnit = 1;
    st.ModemUsed = false;
    st.RxToModule = false;
    st.SynchStartTime = QDateTime();
    st.RxToIdent = false;
    st.SavedDecimalSep = QChar();
    // The file name's edition, else the program's own, from the first moment:
    // every caption and command reads this one code.
    st.Edition = EditionOfFile(ProgramFileName()).edition;

    m_instance = std::make_unique<SingleInstanceLock>(BuildProgramName());
    st.BuildExeName = BuildExeFileName();
    if (!m_instance->acquired()) {
        // The return leaves Timer_InitProg stopped, so a second copy never reaches the database
        // job, and FormClose does nothing for it.
        m_refused = true;
        return;
    }

    // The tick needs the event loop, so the rest of this routine is done before initialisation
    // begins.
    Timer_InitProg->start();
    // Every data path hangs off the program folder, so it comes first.
    st.ExeDir = ResolveProgramDir();
    const std::uint8_t edition = st.Edition;
    if (edition == 1) {
        st.ListSep = u',';
        LoadCsvDelimiter();
    }
    if (IsDatabaseEdition(edition))
        AddTrayIcon();
    itRestore->setEnabled(false);
    ReadMaxComPort();
    if (IsDatabaseEdition(edition))
        SetDbFatalHook([this] { close(); });
}

void TMenuCorr::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only a show by the program; un-minimising by the window system is no new showing.
    if (!e->spontaneous())
        FormShow();
}

void TMenuCorr::FormShow()
{
    ProgramState& st = St();
    LoadLanguage();
    // Writes the general device text first; the edition's own text has to follow it or it would be
    // overwritten.
    SetMainMenuCaptions();
    if (hasOwnDeviceMenuText(st.Edition))
        noTuning->setText(Tx(DeviceKindTexts, EditionDeviceRow(st.Edition)));
    st.PrintWinOpen = false;
    st.GroupFileWinOpen = false;
    ReadStartArguments(QCoreApplication::arguments());
}

void TMenuCorr::SetMainMenuCaptions()
{
    noTuning->setText(Tx(MainMenuTexts, MainMenuRow::Corrector));
    rs232->setText(Tx(MainMenuTexts, MainMenuRow::Settings));
    N3->setTitle(Tx(MainMenuTexts, MainMenuRow::Help));
    N1->setText(Tx(MainMenuTexts, MainMenuRow::Exit));
    N5->setText(Tx(MainMenuTexts, MainMenuRow::About));
    N2->setText(Tx(MainMenuTexts, MainMenuRow::Manual));
}

// Runs once, on the first tick after the start. The flags are reset and the edition's limits set
// before the database job, because the job and the windows after it read them.
void TMenuCorr::Timer_InitProgTimer()
{
    ProgramState& st = St();
    setWindowState(Qt::WindowNoState);
    st.ModWrRdMode = 0;
    st.ContrModOpen = false;
    st.RxToModemLog = false;

    setFixedSize(MainWidth, MainHeight);
    move(st.WinLeft, 0);
    LoadLanguage();

    setWindowTitle(MainCaptionFor(st.Edition));
    if (st.Edition == 9)
        Image1->hide();

    // Stopped before the job below: if that job lets events through for more than 50 ms, a second
    // tick would start the initialisation again.
    Timer_InitProg->stop();
    st.RxToModbusCtrl = false;
    st.TmFromMenu = false;
    st.DgfWriteOpen = false;
    st.TmWinOpen = false;
    st.SettingsSaved = false;
    st.NewCWinOpen = false;
    st.ValveWinOpen = false;
    st.TaskWinOpen = false;
    st.FlouTOpen = false;

    if (st.Edition != 1)
        st.DBEnabled = false;
    if (st.Edition == 10) {
        noTuning->setText(Tx(DeviceKindTexts, DeviceKindRow::Tixa));
        move(st.WinLeft, y());
        N3->menuAction()->setVisible(false);
        LinkCfg().chStopMod = false;
        CallHook(Seams().showStopModBox, false);
    }
    // True for editions other than 1 and 2, whatever was in the settings before.
    LinkCfg().CheckBox_PermitBD = st.Edition != 1 && st.Edition != 2;

    RunDbJob(DbJobPath(), 1);

    // The job may have closed the program, and no window may be opened after that.
    if (st.StartedV && !m_closed) {
        // Without the polling window a hidden main window could not be reached again.
        if (!LauncherAvailable(QStringLiteral("ShowChargBDModal"))) {
            ReportNotAvailable(QStringLiteral("ShowChargBDModal"));
        } else {
            hide();
            CallHook(Seams().hideCorrectorWindow);
            CallHook(Seams().startViewerTimer);
            Launch(QStringLiteral("ShowChargBDModal"));
        }
    }
    // Sent on each path through this routine, also when the job has closed the window.
    emit initialised();
}

void TMenuCorr::closeEvent(QCloseEvent* e)
{
    FormClose();
    QMainWindow::closeEvent(e);
}

void TMenuCorr::FormClose()
{
    // A refused copy has nothing to save, and a second close event finds m_closed set, so the
    // steps below run at most once.
    if (m_refused || m_closed)
        return;
    m_closed = true;
    // An existing settings file is left as it is; the file is written here just when there is
    // none.
    if (!QFileInfo::exists(ProgramPath(LinkSettingsFile)))
        SaveSettings(false);
    // Null, as set by FormCreate, means no separator was saved and there is nothing to put back.
    if (!St().SavedDecimalSep.isNull())
        ApplyLocaleFormats(St().SavedDecimalSep);
    if (St().DBEnabled)
        CloseAllTables();
    // Asked for outright, so the program also ends when the main window is hidden in the tray.
    QCoreApplication::quit();
}

void TMenuCorr::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Queued, so the window is hidden after the system has finished with the change of state and
    // not in the middle of it.
    if (e->type() == QEvent::WindowStateChange && isMinimized())
        QMetaObject::invokeMethod(this, &TMenuCorr::HideToTray, Qt::QueuedConnection);
}

void TMenuCorr::AddTrayIcon()
{
    // A second call changes nothing, so HideToTray can call this each time; an edition that got no
    // icon at the start gets one at its first minimising.
    if (TrayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    TrayIcon = new QSystemTrayIcon(icon, this);
    TrayIcon->setToolTip(ApplicationTitle());
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            TrayMessage(WM_LBUTTONUP);
        else if (r == QSystemTrayIcon::Context)
            TrayMessage(WM_RBUTTONUP);
    });
    TrayIcon->show();
}

void TMenuCorr::RemoveTrayIcon()
{
    delete TrayIcon;
    // Null again, so that AddTrayIcon can make a new icon later.
    TrayIcon = nullptr;
}

void TMenuCorr::HideToTray()
{
    // This makes changeEvent queue another call of this routine, which finds the window minimised
    // and the icon present and so just repeats the last steps.
    if (!isMinimized())
        showMinimized();
    AddTrayIcon();
    // Without a notification area the window stays minimised: hidden, nothing
    // could bring it back.
    if (TrayIcon)
        hide();
    itHide->setEnabled(false);
    itRestore->setEnabled(true);
}

void TMenuCorr::RestoreFromTray()
{
    // For a hidden window this counts as a showing by the program, so showEvent runs FormShow
    // again and the language and captions are read anew.
    showNormal();
    raise();
    activateWindow();
    itRestore->setEnabled(false);
    itHide->setEnabled(true);
}

void TMenuCorr::TrayMessage(int mouseMessage)
{
    if (mouseMessage == WM_LBUTTONUP) {
        // The position is taken first, and the window is made active before the menu opens, since
        // on Windows a tray menu of an inactive program may stay open after a click elsewhere.
        const QPoint at = QCursor::pos();
        raise();
        activateWindow();
        pmMenu->popup(at);
    } else if (mouseMessage == WM_RBUTTONUP) {
        const QString text = TrayEditionText(St().Edition);
        if (!text.isEmpty())
            MsgBox(text);
    }
}

void TMenuCorr::Timer_indBlinkTimer()
{
    // The alert comes on every second tick: with 500 ms between ticks, once a second.
    BlinkOn = !BlinkOn;
    if (BlinkOn)
        QApplication::alert(this);
}

void TMenuCorr::Timer_contEXETimer()
{
    // The table check runs inside the program and has ended when this ticks.
    Timer_contEXE->stop();
    // The counterpart of the 0 that noTuningClick writes before it starts the rebuild.
    St().CleanupFlags[3] = 1;
}
