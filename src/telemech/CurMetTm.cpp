/*
 * Runs one telemechanics job in a modal window, driven by timers. The constructor starts just
 * tInit; its tick clears the step state and starts the one work timer that fits St().TmCmdKind.
 * Reads are advanced by their own tick() until it returns false, while the coil commands merely
 * wait for St().TmCmdDone. Each way of closing goes through done(), which stops the timers and
 * clears the receive flags before the dialog ends.
 */
#include "telemech/CurMetTm.h"

#include "link/ModuleWindows.h"
#include "link/NewCorLine.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/StepWindowFrame.h"
#include "telemech/TmMeasure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {
// The bar runs up by steps and starts again: the wait has no known length.
constexpr int kBarMax = 100;
constexpr int kBarStep = 10;
} // namespace

TfCurMet_TM::TfCurMet_TM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fCurMet_TM"));
    setWindowTitle(CurMetTextOf(CurMetText::Caption));
    const StepWindowParts parts = BuildStepWindow(this, "lNumPar", "prBar_RdCurMetGRS", "Label1");
    lNumPar = parts.banner;
    prBar_RdCurMetGRS = parts.bar;
    Label1 = parts.hint;
    SpeedButton1 = parts.close;
    connect(SpeedButton1, &QToolButton::clicked, this, &TfCurMet_TM::SpeedButton1Click);

    tInit = ModuleWindowTimer(this, "tInit", 50);
    tStepRdMet = ModuleWindowTimer(this, "tStepRdMet", 100);
    tCurV = ModuleWindowTimer(this, "tCurV", 50);
    tZeroErP = ModuleWindowTimer(this, "tZeroErP", 50);
    tEraseAllV = ModuleWindowTimer(this, "tEraseAllV", 50);
    tSost_TM = ModuleWindowTimer(this, "tSost_TM", 50);
    connect(tInit, &QTimer::timeout, this, &TfCurMet_TM::tInitTimer);
    connect(tStepRdMet, &QTimer::timeout, this, &TfCurMet_TM::tStepRdMetTimer);
    connect(tCurV, &QTimer::timeout, this, &TfCurMet_TM::tCurVTimer);
    connect(tZeroErP, &QTimer::timeout, this, &TfCurMet_TM::tZeroErPTimer);
    connect(tEraseAllV, &QTimer::timeout, this, &TfCurMet_TM::tEraseAllVTimer);
    connect(tSost_TM, &QTimer::timeout, this, &TfCurMet_TM::tSost_TMTimer);
    tInit->start();
}

// Covers a window destroyed without done(); after done() the m_closed guard makes this call do
// nothing.
TfCurMet_TM::~TfCurMet_TM() { FormClose(); }

void TfCurMet_TM::tInitTimer()
{
    tInit->stop();
    ProgramState& st = St();
    const QString caption = CurMetTextOf(CurMetText::Caption);
    setWindowTitle(caption);
    lNumPar->setText(caption);
    Label1->setText(CurMetTextOf(CurMetText::StopHint));
    // TmCmdDone is left alone here: a coil command is sent before the window opens, so its answer
    // may already be in and clearing the flag would lose it.
    st.StepError = false;
    st.TmReplyOk = false;
    st.TmStep = 0;
    switch (st.TmCmdKind) {
    case TmCmd::CurrentValues: tStepRdMet->start(); break;
    case TmCmd::Counters: tCurV->start(); break;
    case TmCmd::ZeroPressure:
    case TmCmd::EraseVolumes:
    case TmCmd::ResetState:
        // The banner speaks of reading measurements, which is wrong for a command, so it is hidden
        // and the title names the command instead.
        lNumPar->setVisible(false);
        setWindowTitle(CurMetTextOf(CurMetText::CmdName, st.TmCmdKind));
        (st.TmCmdKind == TmCmd::ZeroPressure   ? tZeroErP
         : st.TmCmdKind == TmCmd::EraseVolumes ? tEraseAllV
                                               : tSost_TM)
            ->start();
        break;
    // Another kind starts no work timer, and the window stays until the user closes it.
    default: break;
    }
}

void TfCurMet_TM::stepBar()
{
    const int next = prBar_RdCurMetGRS->value() + kBarStep;
    // 90 goes to 100, which is still shown; the next step gives 110 and wraps to 0.
    prBar_RdCurMetGRS->setValue(next > kBarMax ? 0 : next);
}

void TfCurMet_TM::tStepRdMetTimer()
{
    stepBar();
    if (!TmCurrentValuesRead().tick())
        done(QDialog::Accepted);
}

void TfCurMet_TM::tCurVTimer()
{
    stepBar();
    if (!TmCounterRead().tick())
        done(QDialog::Accepted);
}

void TfCurMet_TM::coilTick(QTimer* timer)
{
    stepBar();
    ProgramState& st = St();
    if (!st.TmCmdDone) {
        // The line's own warning has told the user that no answer came.
        if (TmReplyWaitAbandoned())
            done(QDialog::Rejected);
        return;
    }
    // The message box runs its own event loop: a timer still ticking would enter here again and
    // open a second box.
    timer->stop();
    const bool refused = st.TmCmdRefused;
    MsgBox(CurMetTextOf(refused ? CurMetText::CmdRefused : CurMetText::CmdOk, st.TmCmdKind), QString(),
           refused ? MsgIcon::Error : MsgIcon::Warning);
    // Accepted means that an answer came, even a refusal; the message box has told the user which.
    done(QDialog::Accepted);
}

void TfCurMet_TM::tZeroErPTimer() { coilTick(tZeroErP); }
void TfCurMet_TM::tEraseAllVTimer() { coilTick(tEraseAllV); }
void TfCurMet_TM::tSost_TMTimer() { coilTick(tSost_TM); }

void TfCurMet_TM::SpeedButton1Click() { done(QDialog::Rejected); }

void TfCurMet_TM::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        done(QDialog::Rejected);
        return;
    }
    // Esc is handled by QDialog, whose reject() calls the virtual done(), so it cleans up as well.
    QDialog::keyPressEvent(e);
}

void TfCurMet_TM::done(int r)
{
    // The clean-up comes first, so no tick or resend can run once the modal loop has been told to
    // end.
    FormClose();
    QDialog::done(r);
}

void TfCurMet_TM::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer* t : {tInit, tStepRdMet, tCurV, tZeroErP, tEraseAllV, tSost_TM})
        t->stop();
    // A request still in flight is not repeated for a window that is gone.
    NewCorrReplyTimer().stop();
    ProgramState& st = St();
    // All five flags are cleared whichever job ran, so the window need not know which one was set.
    st.RxToTmArc = st.RxToTmCur = st.RxToTmZeroP = st.RxToTmErase = st.RxToTmCtrl = false;
}

void ShowCurMet_TM()
{
    TfCurMet_TM win(QApplication::activeWindow());
    RunModal(win);
}
