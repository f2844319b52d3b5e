/*
 * Shows a small progress window that runs a pack or unpack job in steps, and lets the user choose
 * the file for it. The choosers put the file name into the shared pack state and then call
 * ShowWR_fBD, which opens the window modally. There a first timer sets the title and starts a
 * second one, whose ticks each advance the job by one step until it finishes or the user stops it.
 * Whichever way the window closes, it passes through done.
 */
#include "database/WRfBD.h"

#include "classic/OldCopies.h"
#include "database/DbJobWidgets.h"
#include "database/WrBD.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TfWR_fBD::TfWR_fBD(int jobKind, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_job(jobKind)
{
    setObjectName(QStringLiteral("fWR_fBD"));
    setWindowTitle(m_job.title());
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 10, 12, 10);
    Label_stepPackBD = Named(new QLabel(this), "Label_stepPackBD");
    QFont f = Label_stepPackBD->font();
    f.setBold(true);
    f.setItalic(true);
    Label_stepPackBD->setFont(f);
    Label_stepPackBD->setStyleSheet(QStringLiteral("color: #008000;"));
    Label_stepPackBD->setAlignment(Qt::AlignCenter);
    frame->addWidget(Label_stepPackBD);
    Gauge_stepPackBD = Named(new QProgressBar(this), "Gauge_stepPackBD");
    Gauge_stepPackBD->setRange(0, PackGaugeMax);
    Gauge_stepPackBD->setValue(0);
    Gauge_stepPackBD->setTextVisible(false);
    Gauge_stepPackBD->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #00A000; }"));
    frame->addWidget(Gauge_stepPackBD);
    auto* bottom = new QHBoxLayout;
    Label_Stop = Named(new QLabel(PackTx(PackText::StopHint), this), "Label_Stop");
    bottom->addWidget(Label_Stop, 1);
    sbExit = Named(new QToolButton(this), "sbExit");
    sbExit->setText(QStringLiteral("X"));
    sbExit->setToolTip(PackTx(PackText::StopQuestion));
    bottom->addWidget(sbExit);
    frame->addLayout(bottom);
    setMinimumWidth(420);

    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    Timer_StepPack = NamedTimer(this, "Timer_StepPack", 50);
    connect(Timer_Init, &QTimer::timeout, this, &TfWR_fBD::Timer_InitTimer);
    connect(Timer_StepPack, &QTimer::timeout, this, &TfWR_fBD::Timer_StepPackTimer);
    connect(sbExit, &QToolButton::clicked, this, &TfWR_fBD::sbExitClick);
    // Only the first timer starts here. The job thus begins from the event loop, not inside the
    // constructor, where accept could not yet end the modal run.
    Timer_Init->start();
}

void TfWR_fBD::Timer_InitTimer()
{
    Label_stepPackBD->setText(m_job.title());
    Timer_StepPack->start();
}

void TfWR_fBD::Timer_StepPackTimer()
{
    // The job's file work may pump messages: no second tick meanwhile.
    Timer_StepPack->stop();
    m_job.tick();
    Gauge_stepPackBD->setValue(m_job.gauge());
    // If the window was closed while the job pumped messages, it is no longer visible and the
    // timer must stay stopped.
    if (m_job.finished())
        accept();
    else if (isVisible())
        Timer_StepPack->start();
}

void TfWR_fBD::stop()
{
    // The flag is raised before the window closes, so code that runs after the close already sees
    // the stop.
    Pack().PackStopFlag = true;
    reject();
}

void TfWR_fBD::sbExitClick()
{
    if (MsgBox(PackTx(PackText::StopQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        stop();
}

void TfWR_fBD::keyPressEvent(QKeyEvent* e)
{
    // These keys stop the job at once, without the question that sbExit asks.
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        stop();
        return;
    }
    // Esc would close the window behind the job's back.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// Both accept and reject end here, so the timers are stopped and a waiting group is released after
// success and after a stop alike.
void TfWR_fBD::done(int r)
{
    Timer_Init->stop();
    Timer_StepPack->stop();
    // The group window waits for this before its next member.
    if (St().GroupFileWinOpen)
        Pack().PackStepDone = true;
    QDialog::done(r);
}

void ShowWR_fBD(int jobKind)
{
    // The mode is set before the dialog is built. The dialog lives on the stack, so RunDbModal
    // must not return while it is still open.
    St().WrFBDMode = std::uint8_t(jobKind);
    TfWR_fBD dlg(jobKind, DbWindowOwner());
    RunDbModal(dlg);
}

namespace {
QString mailFolder()
{
    const QString dir = ProgramPath(QLatin1String(MailFolderRel));
    // Creates the folder if it is missing, so that the file dialog has a place to open in; an
    // existing folder is left alone.
    QDir().mkpath(dir);
    return dir;
}
}   // namespace

void ChoosePackFileToSave()
{
    const QString id = Pack().PackCorrectorId;
    const QString chosen = ChooseFile(DbWindowOwner(), QStringLiteral("SaveDialog_fBD"), true, mailFolder(),
                                      PackTx(PackText::Filter), id + QStringLiteral(".ybd"));
    if (chosen.isEmpty())
        return;
    const QString name = SavedFileName(chosen, QStringLiteral(".ybd"));
    // The test uses the name from SavedFileName, the one really written, as it may differ from the
    // chosen text. Refusing the overwrite ends the whole action and leaves YbdFileName as it was.
    if (QFileInfo::exists(name) && !ConfirmOverwrite(name))
        return;
    Pack().YbdFileName = name;
    ShowWR_fBD(PackJobKind::Pack);
}

void ChoosePackFileToOpen()
{
    const QString chosen = ChooseFile(DbWindowOwner(), QStringLiteral("OpenDialog_fBD"), false, mailFolder(),
                                      PackTx(PackText::Filter), QString());
    if (chosen.isEmpty())
        return;
    // Shared state changes only after a file is chosen, so a cancelled dialog leaves the earlier
    // name and data source in place. Both are set before the job starts.
    Pack().YbdReadName = chosen;
    St().DataSourceKind = 6;
    ShowWR_fBD(PackJobKind::Unpack);
}
