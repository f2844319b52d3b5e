/*
 * Drives the connect-and-identify step machine from a 100 ms timer inside a modal window. Each
 * tick performs one step, then either closes the window, when the step set VersRSDone, or arms the
 * timer again. The stop button, after a question, and the stop keys, without one, end in the same
 * stop routine. Step, restart count and mode live in shared state, so ShowVersRS sets them before
 * it creates the window, whose constructor starts the timer.
 */
#include "classic/VersRSForm.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectRead.h"
#include "classic/CorrectState.h"
#include "classic/VersRS.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfVersRS::TfVersRS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fVersRS"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Контроль версии устройства"), this);
    Label2 = new QLabel(QStringLiteral("Останов - F10, Пробел"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("X"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Останов"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(Label1);
    lay->addWidget(SpeedButton1);
    lay->addWidget(Label2);
    Timer_stepVersRS = WindowTimer(this, 100);
    connect(Timer_stepVersRS, &QTimer::timeout, this, &TfVersRS::Timer_stepVersRSTimer);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfVersRS::SpeedButton1Click);
    Timer_stepVersRS->start();
}

void TfVersRS::Timer_stepVersRSTimer()
{
    // Stopped while the step runs, so that a step which opens a nested event loop is not entered
    // again by the next tick.
    Timer_stepVersRS->stop();
    CorrectState& c = Corr();
    c.VersRSDone = false;
    ConnectIdentifyStep(DispatchReadKind);
    if (c.VersRSDone)
        accept();
    else
        Timer_stepVersRS->start();
}

void TfVersRS::stop()
{
    Timer_stepVersRS->stop();
    StopIdentify();
    accept();
}

void TfVersRS::SpeedButton1Click()
{
    if (MsgBox(QStringLiteral("Остановить?"), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        stop();
}

void TfVersRS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        stop();
        return;
    }
    // Swallowed, because QDialog would close the window on Escape without StopIdentify.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowVersRS(std::uint8_t mode)
{
    St().VersRSMode = mode;
    Corr().VersRSStep = 0;
    Corr().IdentRestarts = 0;
    TfVersRS w;
    RunCorrModal(w);
}
