/*
 * Runs a chain of read tasks behind a modal window. "ДА" files a pending request that leads to
 * StartReadAll, which marks the tasks; NextReadTask then picks one and arms Timer1, and
 * RunReadTask sends its request or completes it on the spot. The link code moves the gauge and
 * asks for the next task through hooks set in the constructor. The task list, current item and
 * stop flag are in the shared program state, so stopChain has to judge whether a task was cut
 * before that state is cleared.
 */
#include "classic/RdWrCor.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/ReadTasks.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TRdWrCor* g_window = nullptr;

constexpr int DesignGaugeMax = 4096;
// Equal in value to DbWriteOfRead but a different thing: this one is a pending request code, the
// other the argument of the database write hook.
constexpr std::uint8_t ReadAllCode = 5;
constexpr std::uint8_t DbWriteOfRead = 5;
constexpr int CorrectorNumberLength = 6;
} // namespace

TRdWrCor* RdWrCor() { return g_window; }

void OpenReadWindow(int kind)
{
    if (g_window)
        g_window->OpenReadWindow(kind);
}

// The hooks installed at the end capture this window, so the destructor has to take them back.
TRdWrCor::TRdWrCor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RdWrCor"));
    setWindowTitle(QStringLiteral("ЧТЕНИЕ "));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("ЧИТАТЬ ?"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Gauge1 = new QProgressBar(this);
    Gauge1->setRange(0, DesignGaugeMax);
    Gauge1->setValue(0);
    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("ДА "), this);
    SpeedButton2 = new QPushButton(QStringLiteral("СТОП "), this);
    SpeedButton3 = new QPushButton(QStringLiteral("НЕТ"), this);
    // The buttons never take the focus, which keeps the keyboard on CheckBox1, where eventFilter
    // handles Enter and Esc. Without auto-default, Enter does not press a button as well.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton2->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->installEventFilter(this);
    lay->addWidget(Label1);
    lay->addWidget(Gauge1);
    lay->addLayout(buttons);
    lay->addWidget(CheckBox1);
    setFocusProxy(CheckBox1);

    Timer1 = WindowTimer(this, 200);
    Timer2 = WindowCloseTimer(this, 200);
    Timer_Stop = WindowCloseTimer(this, 500);
    connect(Timer1, &QTimer::timeout, this, &TRdWrCor::RunReadTask);
    connect(SpeedButton1, &QPushButton::clicked, this, &TRdWrCor::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TRdWrCor::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TRdWrCor::SpeedButton3Click);
    connect(CheckBox1, &QCheckBox::toggled, this, [](bool on) { Corr().ReadUntilEmpty = on; });
    // The box was ticked before its signal was connected, so the starting value has to be copied
    // by hand.
    Corr().ReadUntilEmpty = CheckBox1->isChecked();

    LinkHooks& l = LinkHook();
    // Held at the maximum, because QProgressBar ignores a value outside its range.
    l.ReadGaugeStep = [this] { Gauge1->setValue(std::min(Gauge1->value() + 1, Gauge1->maximum())); };
    l.ReadGaugeMax = [this] { Gauge1->setValue(Gauge1->maximum()); };
    l.StartReadAll = [this] { StartReadAll(); };
    // The senses are opposite: the hook answers true when a task was started, NextReadTask when
    // none is left.
    l.StartNextPendingTask = [this] { return !NextReadTask(); };
    l.StartReadWindowTimer2 = [this] { Timer2->start(); };
    g_window = this;
}

TRdWrCor::~TRdWrCor()
{
    LinkHooks& l = LinkHook();
    l.ReadGaugeStep = nullptr;
    l.ReadGaugeMax = nullptr;
    l.StartReadAll = nullptr;
    l.StartNextPendingTask = nullptr;
    l.StartReadWindowTimer2 = nullptr;
    if (g_window == this)
        g_window = nullptr;
}

// Only prepares the state; no request is sent until the user agrees. The kind is kept in
// ReadItemFirst, from which StartReadAll later marks the tasks, and everything must be set before
// the modal run begins.
void TRdWrCor::OpenReadWindow(int kind)
{
    ProgramState& st = St();
    st.SelectiveRead = false;
    st.SelReadDone = false;
    st.ReadTaskStopped = false;
    Corr().SelPageProgress = 0;
    Gauge1->setValue(0);
    SetReadButtonsIdle();
    Corr().ReadItemFirst = std::uint8_t(kind);
    ShowTitle(kind);
    CheckBox1->setFocus();
    RunCorrModal(*this);
}

// The enabled state of SpeedButton1 also tells eventFilter whether Enter means start or stop, so
// the three buttons must change together.
void TRdWrCor::SetReadButtonsIdle()
{
    SpeedButton1->setEnabled(true);
    SpeedButton3->setEnabled(true);
    SpeedButton2->setEnabled(false);
}

void TRdWrCor::SetReadButtonsBusy()
{
    SpeedButton1->setEnabled(false);
    SpeedButton3->setEnabled(false);
    SpeedButton2->setEnabled(true);
}

void TRdWrCor::ShowTitle(int item) { Label1->setText(ReadTaskTitle(item)); }

// The task is not started here but in RunReadTask, when Timer1 fires. ReadItem must be set by
// then, as it is the only thing that says which task to run.
bool TRdWrCor::NextReadTask()
{
    const int task = FirstPendingTask();
    if (task == 0)
        return true;
    St().ReadItem = std::uint8_t(task);
    Timer1->start();
    return false;
}

void TRdWrCor::StartReadAll()
{
    SelectReadTasks(Corr().ReadItemFirst);
    // Shown before NextReadTask, while ReadItem still holds the requested kind, so the title names
    // the whole request first and the single task afterwards.
    ShowTitle(St().ReadItem);
    SetReadButtonsBusy();
    Gauge1->setValue(0);
    NextReadTask();
}

void TRdWrCor::RunReadTask()
{
    // Stopped by hand so that one arming starts one task.
    Timer1->stop();
    St().ReadTaskStopped = false;
    SetReadButtonsBusy();
    // Progress above zero means a selective read is between pages, and its gauge must not fall
    // back.
    if (Corr().SelPageProgress == 0)
        Gauge1->setValue(0);
    ShowTitle(St().ReadItem);
    if (!TaskHasRequest(St().ReadItem)) {
        // Nothing to ask the device: the task is done as soon as it is started.
        CompleteTaskAtOnce();
        // With another task armed the chain goes on by itself. Otherwise, or when no chain is
        // running, this was the last one.
        if (St().ReadAllPending && !NextReadTask())
            return;
        endChain();
        return;
    }
    // A negative answer leaves the gauge's range as it is. The maximum is at least 1, since a
    // range of 0 to 0 turns a QProgressBar into a busy indicator.
    const int gaugeMax = StartReadTask();
    if (gaugeMax >= 0)
        Gauge1->setMaximum(std::max(gaugeMax, 1));
}

// Only a chain closes the window, through Timer2; after a task outside a chain it stays open. The
// flag is dropped before the pending request runs, so that request already sees the chain as
// ended.
void TRdWrCor::endChain()
{
    ProgramState& st = St();
    if (st.ReadAllPending) {
        Gauge1->setValue(Gauge1->maximum());
        st.ReadAllPending = false;
        RunPendingRequest();
        Timer2->start();
    } else {
        RunPendingRequest();
    }
}

void TRdWrCor::stopChain()
{
    ProgramState& st = St();
    Timer1->stop();
    // Blocks still to come are cut: the task is not read whole.  The
    // parameter memory is read to its end by its own decoder.  A second stop
    // (the window closing after "СТОП") keeps what the first one knew.
    const int item = st.ReadItem;
    // Judged before ReqBlocksLeft is zeroed below. For example, item 3 with 4 blocks left and its
    // mark still set counts as cut, while with 0 blocks left it does not. The range test also
    // keeps request kinds such as 24 from indexing the task list.
    st.ReadTaskStopped = st.ReadTaskStopped ||
                         (st.ReqBlocksLeft > 0 && st.ReqCmd != ReqKind::ParamBlock && item >= 1 &&
                          item <= ReadTaskCount && st.ReadTaskPending[std::size_t(item - 1)]);
    st.ReadAllPending = false;
    st.ReqBlocksLeft = 0;
}

void TRdWrCor::SpeedButton1Click()
{
    ProgramState& st = St();
    st.ParTableRead = false;
    // A single-shot read uses up its flag and keeps the title and gauge already shown.
    if (Corr().SingleShotRead) {
        Corr().SingleShotRead = false;
    } else {
        Gauge1->setValue(0);
        ShowTitle(Corr().ReadItemFirst);
    }
    st.ReadCmdPending = ReadAllCode;
    st.EmptyRecordStop = false;
    RunPendingRequest();
}

// Stops the chain but leaves the window open and the task marks in place; Enter during a read
// clears the marks too.
void TRdWrCor::SpeedButton2Click()
{
    SetReadButtonsIdle();
    stopChain();
}

// accept() ends in done(), which calls stopChain again. The list is empty by then, so declining
// does not mark a read as cut.
void TRdWrCor::SpeedButton3Click()
{
    ClearPendingReadTasks();
    St().ReadAllPending = false;
    accept();
}

// Enter works as "ДА" while that button is enabled and as a stop otherwise. Handled keys return
// true and do not reach the check box.
bool TRdWrCor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == CheckBox1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (SpeedButton1->isEnabled()) {
                St().ReadCmdPending = ReadAllCode;
                RunPendingRequest();
            } else {
                // stopChain must run before the marks are cleared, because it reads them to tell
                // whether the task was cut.
                SetReadButtonsIdle();
                stopChain();
                ClearPendingReadTasks();
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            stopAndClose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Esc and the frame's close button both come here.  A read in progress is
// not left running behind a closed window: the chain stops and the window
// closes once the reply in flight is in.
void TRdWrCor::stopAndClose()
{
    // The stop first: it needs the task list to know whether pages were cut.
    stopChain();
    ClearPendingReadTasks();
    Timer_Stop->start();
}

// QDialog's own handler would reject the dialog on Esc at once.
void TRdWrCor::keyPressEvent(QKeyEvent* e)
{
    // Esc belongs to the check box; the window itself does not close on it.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TRdWrCor::done(int r)
{
    // A read still running when the window closes (its title-bar button) is
    // stopped, so that the store is handed only what was read.
    stopChain();
    // Neither closing timer may fire after the window has closed.
    Timer2->stop();
    Timer_Stop->stop();
    QDialog::done(r);
    // The database write starts only after the dialog is done, and only for a read with
    // identification whose number has at least 6 characters.
    if (St().IdentInProgress && CorrWin().text(QStringLiteral("StaticText1")).size() >= CorrectorNumberLength)
        CallHook(CorrHook().startDbWrite, DbWriteOfRead);
}
