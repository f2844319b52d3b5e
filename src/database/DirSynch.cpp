/*
 * Shows a modal window that synchronises the work folder with the sync folder and records whether
 * the program may go on. Two single-shot timers chain the work: the first closes the tables and
 * shows the folders, the second checks the sync folder, runs the copy script and closes the
 * window. The script runs inside the timer's slot and pumps events between its lines, so the stop
 * button only sets a flag that the run polls. The outcome is left in SynchGoOn and, when the user
 * goes on without synchronisation, in SynchOn.
 */
#include "database/DirSynch.h"

#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbRebuild.h"
#include "database/DirSynchLogic.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kTexts[] = {
    "Синхронізація бази даних", "Синхронизация базы данных", "Database synchronisation",
    "д.син.- ", "д.син.- ", "sync folder - ",
    "д.роб.- ", "д.раб.- ", "work folder - ",
    "Стоп", "Стоп", "Stop",
    "Перевірте \"шлях синхронізації\"!!! Завантаження без синхронізації продовжити?",
    "Проверьте \"путь синхронизации\"!!! Загрузку без синхронизации продолжить?",
    "Check the \"synchronisation path\"!!! Go on loading without synchronisation?",
    "Помилка версії !!! Завантаження без синхронізації продовжити?",
    "Ошибка версии !!! Загрузку без синхронизации продолжить?",
    "Version error !!! Go on loading without synchronisation?",
    "Зупинка синхронізації. Завантаження програми продовжити?",
    "Останов синхронизации. Загрузку программы продолжить?",
    "Synchronisation stopped. Go on loading the program?",
};
// Catches a missing or extra string at compile time, but not a wrong order: the triples must
// follow the order of the DirSynchText rows.
static_assert(std::size(kTexts) == 3 * DirSynchText::Count);

constexpr int kGaugeDefault = 47;

bool askYes(const QString& question)
{
    return MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

}   // namespace

// Each row takes three strings, so row 2 starts at index 6.
QString DirSynchTx(int row) { return Tx(kTexts, 3 * row); }

TfDirSynch::TfDirSynch(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fDirSynch"));
    setWindowTitle(DirSynchTx(DirSynchText::Caption));
    auto* root = new QVBoxLayout(this);
    auto* caption = new QLabel(DirSynchTx(DirSynchText::Caption), this);
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    Label_syn = new QLabel(this);
    Label_syn->setObjectName(QStringLiteral("Label_syn"));
    Label_exp = new QLabel(this);
    Label_exp->setObjectName(QStringLiteral("Label_exp"));
    Gauge_DirSynch = new QProgressBar(this);
    Gauge_DirSynch->setObjectName(QStringLiteral("Gauge_DirSynch"));
    Gauge_DirSynch->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    Gauge_DirSynch->setRange(0, kGaugeDefault);
    Gauge_DirSynch->setValue(0);
    prStepDirSynch = new QProgressBar(this);
    prStepDirSynch->setObjectName(QStringLiteral("prStepDirSynch"));
    prStepDirSynch->setRange(0, 10);
    prStepDirSynch->setTextVisible(false);
    prStepDirSynch->setMaximumHeight(10);
    prStepDirSynch->hide();
    BitBtn_Stop = new QPushButton(DirSynchTx(DirSynchText::Stop), this);
    BitBtn_Stop->setObjectName(QStringLiteral("BitBtn_Stop"));
    root->addWidget(caption);
    root->addWidget(Label_syn);
    root->addWidget(Label_exp);
    root->addWidget(Gauge_DirSynch);
    root->addWidget(prStepDirSynch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_Stop);
    buttons->addStretch();
    root->addLayout(buttons);
    setMinimumWidth(480);

    // Both timers fire once per start. The short delay lets the window appear, and then its
    // labels, before the long work begins in Timer_StartTimer.
    Timer_Init = new QTimer(this);
    Timer_Init->setInterval(50);
    Timer_Init->setSingleShot(true);
    Timer_Start = new QTimer(this);
    Timer_Start->setInterval(50);
    Timer_Start->setSingleShot(true);
    tStepDirSynch = new QTimer(this);
    tStepDirSynch->setInterval(500);
    connect(Timer_Init, &QTimer::timeout, this, &TfDirSynch::Timer_InitTimer);
    connect(Timer_Start, &QTimer::timeout, this, &TfDirSynch::Timer_StartTimer);
    // Shows that the run is alive, not how far it is: the bar steps every half second and after 10
    // goes back to 1.
    connect(tStepDirSynch, &QTimer::timeout, this, [this] {
        const int next = prStepDirSynch->value() + 1;
        prStepDirSynch->setValue(next > prStepDirSynch->maximum() ? 1 : next);
    });
    connect(BitBtn_Stop, &QPushButton::clicked, this, &TfDirSynch::BitBtn_StopClick);
}

TfDirSynch::~TfDirSynch() = default;

void TfDirSynch::done(int r)
{
    // The next wait is counted from this run, however the window ends.
    StartSyncWait();
    QDialog::done(r);
}

void TfDirSynch::Timer_InitTimer()
{
    // Cleared here and not in Timer_StartTimer, so a click on Stop between the two timers is kept
    // and seen by the run.
    SynchStopFlag = false;
    // Tables are closed before the run is started, since open ones would keep hold of files it may
    // replace.
    CloseAllTables();
    OpenSyncErrorLog();
    const QString dir = LinkCfg().StaticText_DirSynch;
    St().SynchDir = dir + MissingPathDelim(dir);
    Label_syn->setText(DirSynchTx(DirSynchText::SyncFolder) + QDir::toNativeSeparators(St().SynchDir));
    Label_exp->setText(DirSynchTx(DirSynchText::WorkFolder) + QDir::toNativeSeparators(St().ExeDir));
    prStepDirSynch->setValue(1);
    prStepDirSynch->show();
    Timer_Start->start();
}

void TfDirSynch::stopStepBar()
{
    tStepDirSynch->stop();
    prStepDirSynch->hide();
    prStepDirSynch->setValue(1);
}

void TfDirSynch::askGoOnWithout(const QString& question)
{
    stopStepBar();
    ProgramState& st = St();
    // Yes turns synchronisation off in the program state and adapts the main window through the
    // hooks; No asks for the main window to be closed. This window itself is closed by the
    // caller's accept().
    if (askYes(question)) {
        SynchGoOn() = true;
        st.SynchOn = false;
        CallHook(Hooks().ShowSyncCountdownFields, false);
        CallHook(Hooks().EnableCycleButton, true);
    } else {
        SynchGoOn() = false;
        CallHook(DbJobHook().CloseMainWindow);
    }
}

void TfDirSynch::Timer_StartTimer()
{
    ProgramState& st = St();
    st.SynchStartTime = NowDateTime();
    // The order matters: the marker is copied only from a folder that passed the first check, and
    // the script runs only when both steps succeed.
    if (!SyncFolderHoldsProgram(st.SynchDir)) {
        askGoOnWithout(DirSynchTx(DirSynchText::CheckPath));
    } else if (!CopyRebuildMarker()) {
        askGoOnWithout(DirSynchTx(DirSynchText::VersionError));
    } else {
        tStepDirSynch->start();
        DirSyncRun run(st.SynchDir);
        // The callbacks capture this window and belong to a local run object, so they do not
        // outlive it. The value stops at the maximum, so extra steps leave the gauge full.
        run.gaugeStep = [this] { Gauge_DirSynch->setValue(std::min(Gauge_DirSynch->value() + 1, Gauge_DirSynch->maximum())); };
        // The maximum is never set below the current value, as QProgressBar resets itself when its
        // value falls outside the range: with the value at 30, a maximum of 20 becomes 30.
        run.gaugeMax = [this](int max) { Gauge_DirSynch->setMaximum(std::max(max, Gauge_DirSynch->value())); };
        run.stopAsked = [this] { return SynchStopFlag; };
        // The stop button and the step bar are served between the lines.
        run.pump = [] { DelayMs(1); };
        const DirSyncRun::Result result = run.runScript();
        stopStepBar();
        SynchGoOn() = true;
        // Only a stopped run asks the user; other results let the program go on. A No here clears
        // SynchGoOn but, unlike in askGoOnWithout, calls no hook.
        if (result == DirSyncRun::Result::Stopped && !askYes(DirSynchTx(DirSynchText::Stopped)))
            SynchGoOn() = false;
    }
    // Reached on each path, so the window closes after a refusal too; callers learn the outcome
    // from SynchGoOn, not from the dialog result.
    accept();
}

void TfDirSynch::BitBtn_StopClick()
{
    // The window stays open after the click: it closes only once runScript has seen the flag and
    // returned.
    stopStepBar();
    SynchStopFlag = true;
}

void TfDirSynch::keyPressEvent(QKeyEvent* e)
{
    // Escape would end the window half-way; the stop button asks for the stop.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowDirSynch(QWidget* parent)
{
    TfDirSynch w(parent);
    // The timer has to be started before RunModal, which holds this function until the window
    // ends; it fires in the modal event loop.
    w.Timer_Init->start();
    RunModal(w);
}
