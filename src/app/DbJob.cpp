/*
 * Runs one database job inside a modal wait window. RunDbJob stores the path and opens TWr_BD,
 * whose first timer tick starts the job once the event loop runs. A short job is done within that
 * tick; the start-up job goes on in Timer_Step, one step per tick. StartupStep ties it together: 0
 * means no stepping, StartupDone means finished, and other values mean under way.
 */
#include "app/DbJob.h"

#include "app/FormParts.h"
#include "app/Forms.h"
#include "app/InitProgram.h"
#include "app/Launchers.h"
#include "app/Seams.h"
#include "shell/Language.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"

#include <QLabel>
#include <QTimer>
#include <QLayout>
#include <memory>

namespace {
constexpr int StartupJob = 1;
constexpr int StartupDone = 30;
} // namespace

QString& DbJobPath()
{
    static QString path;
    return path;
}

TWr_BD::TWr_BD(int jobKind, QWidget* owner) : QDialog(owner), JobKind(jobKind)
{
    Panel1 = WaitPanel(this, QString());
    Label_Stop = new QLabel(this);
    Label_StopInBD = new QLabel(QStringLiteral("отмена \"Alt-F4\""), this);
    Label_StopInBD->hide();
    layout()->addWidget(Label_Stop);
    layout()->addWidget(Label_StopInBD);

    Timer_InitWrBD = FormTimer(this, 50, true);
    Timer_Step = FormTimer(this, 50);
    Timer_CloseWrBD = CloseTimer(this, 50);
    connect(Timer_InitWrBD, &QTimer::timeout, this, &TWr_BD::Timer_InitWrBDTimer);
    connect(Timer_Step, &QTimer::timeout, this, &TWr_BD::Timer_StepTimer);
}

void TWr_BD::Timer_InitWrBDTimer()
{
    Timer_InitWrBD->stop();
    Panel1->setText(Tx(WaitTexts, WaitRow::Wait));
    Label_Stop->setText(Tx(DbWaitTexts, DbWaitRow::StopHint));
    StartupStep = 0;
    StartDbJob();
    // Still 0 after a short job, or after a start-up with the database off: nothing more will
    // tick, so the window closes now. Otherwise Timer_StepTimer closes it.
    if (StartupStep == 0)
        Timer_CloseWrBD->start();
}

void TWr_BD::StartDbJob()
{
    if (JobKind == StartupJob) {
        prepareStartup();
        return;
    }
    CallHook(Seams().runShortDbJob, JobKind);
}

void TWr_BD::prepareStartup()
{
    ProgramState& st = St();
    Label_Stop->hide();
    CallHook(Seams().resetPollAttempts);
    if (!IsDatabaseEdition(st.Edition))
        st.DBEnabled = false;
    if (IsDatabaseEdition(st.Edition)) {
        CallHook(Seams().clearDataFileAttrs);
        CallHook(Seams().writeRebuildDirList);
    }
    InitProgram();
    if (IsDatabaseEdition(st.Edition))
        LoadTuning();
    if (st.DBEnabled) {
        StartupStep = 1;
        Timer_Step->start();
    } else {
        CallHook(Seams().showDbMenus, false);
    }
}

void TWr_BD::Timer_StepTimer()
{
    // Stopped while the step runs, so a step that lets events through is not entered a second
    // time.
    Timer_Step->stop();
    StartupStep = AskSeam(Seams().dbStartupStep, StartupDone, StartupStep);
    if (StartupStep == StartupDone)
        Timer_CloseWrBD->start();
    else
        Timer_Step->start();
}

void TWr_BD::reject()
{
    // Alt-F4 ends up here. Leaving halfway, say at step 5, switches the database off for this run
    // and hides its menus; at 0 or 30 the window just closes.
    if (StartupStep != 0 && StartupStep != StartupDone) {
        Timer_Step->stop();
        St().DBEnabled = false;
        CallHook(Seams().showDbMenus, false);
    }
    QDialog::reject();
}

void RunDbJob(const QString& path, int kind)
{
    DbJobPath() = path;
    auto window = std::make_unique<TWr_BD>(kind, MainOwner());
    RunModal(*window);
}
