/*
 * Runs one database job under a small modal window. RunDbJob() stores the path and opens the
 * window, whose first timer sets the texts and calls StartDbJob() once the event loop is running.
 * A short job is done within that call; the start-up instead does one DbStartupStep() per timer
 * tick, each returning the number of the next, until StartupDone. StartupStep tells the handlers
 * which case applies, and GraphStop() carries the stop request of the button and keys.
 */
#include "database/WrBD.h"

#include "database/DbJob.h"
#include "database/DbJobWidgets.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/TextTables.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {


}   // namespace

TWr_BD::TWr_BD(int jobKind, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), JobKind(jobKind)
{
    setObjectName(QStringLiteral("Wr_BD"));
    setFixedSize(300, 130);
    auto* lay = new QVBoxLayout(this);
    Panel1 = Named(new QLabel(this), "Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont big = Panel1->font();
    big.setPointSize(18);
    big.setBold(true);
    Panel1->setFont(big);
    Label_Stop = Named(new QLabel(this), "Label_Stop");
    Label_StopInBD = Named(new QLabel(QStringLiteral("отмена \"Alt-F4\""), this), "Label_StopInBD");
    Label_StopInBD->hide();
    sbExit = Named(new QToolButton(this), "sbExit");
    sbExit->setText(QStringLiteral("X"));
    sbExit->setToolTip(QStringLiteral("Останов"));
    sbExit->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label_Stop, 1);
    bottom->addWidget(Label_StopInBD, 1);
    bottom->addWidget(sbExit);
    lay->addWidget(Panel1, 1);
    lay->addLayout(bottom);

    Timer_InitWrBD = NamedTimer(this, "Timer_InitWrBD", 50);
    Timer_Step = NamedTimer(this, "Timer_Step", 50);
    Timer_CloseWrBD = NamedTimer(this, "Timer_CloseWrBD", 50);
    connect(Timer_InitWrBD, &QTimer::timeout, this, &TWr_BD::Timer_InitWrBDTimer);
    connect(Timer_Step, &QTimer::timeout, this, &TWr_BD::Timer_StepTimer);
    connect(Timer_CloseWrBD, &QTimer::timeout, this, [this] {
        Timer_CloseWrBD->stop();
        accept();
    });
    connect(sbExit, &QToolButton::clicked, this, &TWr_BD::sbExitClick);
    Timer_InitWrBD->start();
}

void TWr_BD::Timer_InitWrBDTimer()
{
    Timer_InitWrBD->stop();
    Panel1->setText(Tx(DbWaitTexts, DbWaitRow::Wait));
    Label_Stop->setText(Tx(DbWaitTexts, DbWaitRow::StopHint));
    sbExit->setVisible(!Label_Stop->isHidden());
    StartupStep = 0;
    StartDbJob();
    // Still 0 means nothing is left to wait for: a short job has finished inside the call, or the
    // start-up could not be prepared.
    if (StartupStep == 0)
        Timer_CloseWrBD->start();
}

void TWr_BD::StartDbJob()
{
    if (JobKind != DbJobKind::Startup) {
        // Just the graph job keeps the hint; with the label hidden, keyPressEvent() no longer
        // takes F10 and Space as a stop.
        if (JobKind != DbJobKind::DrawGraph)
            Label_Stop->hide();
        RunShortDbJob(JobKind);
        return;
    }
    Label_Stop->hide();
    if (PrepareDbStartup()) {
        StartupStep = 1;
        Timer_Step->start();
    }
}

void TWr_BD::Timer_StepTimer()
{
    Timer_Step->stop();
    const int step = StartupStep;
    // StartupStep keeps the old number while the step runs, so a close in the middle meets neither
    // 0 nor StartupDone and reject() takes the abandon path.
    const int next = DbStartupStep(step);
    // A step may keep the program running (the rebuild, the modal windows):
    // the user may have closed the window meanwhile.
    if (m_abandoned)
        return;
    StartupStep = next;
    if (step == 5)
        Label_StopInBD->show();
    if (StartupStep == StartupDone)
        Timer_CloseWrBD->start();
    else
        Timer_Step->start();
}

void TWr_BD::sbExitClick()
{
    if (MsgBox(Tx(DbWaitTexts, DbWaitRow::StopQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo)
        == MsgResult::Yes)
        GraphStop() = true;
}

// The keys stop at once, while the button asks first; other keys reach QDialog, so Escape still
// leads to reject().
void TWr_BD::keyPressEvent(QKeyEvent* e)
{
    if (!Label_Stop->isHidden() && (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space)) {
        GraphStop() = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

void TWr_BD::reject()
{
    if (StartupStep != 0 && StartupStep != StartupDone && !m_abandoned) {
        // Makes AbandonDbStartup() run once and tells a step still on the stack not to start the
        // timer again.
        m_abandoned = true;
        Timer_Step->stop();
        AbandonDbStartup();
    }
    QDialog::reject();
}

QString& DbJobPath()
{
    static QString path;
    return path;
}

void RunDbJob(const QString& path, int kind)
{
    // Set before the window opens, since the job runs inside RunDbModal().
    DbJobPath() = path;
    auto window = std::make_unique<TWr_BD>(kind, DbWindowOwner());
    RunDbModal(*window);
}

DbModalRunner SetDbModalRunner(DbModalRunner runner) { return SetModalRunner(std::move(runner)); }

int RunDbModal(QDialog& dlg) { return RunModal(dlg); }

QWidget* DbWindowOwner()
{
    const auto& owner = DbJobHook().WindowOwner;
    return owner ? owner() : nullptr;
}
