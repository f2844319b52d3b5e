/*
 * Runs a parameter write as a modal window driven by timers rather than a loop, so painting and
 * key presses go on between steps. The init timer creates the write machine with this window as
 * its view, and one dispatch tick then picks the timer that steps the machine until tick() returns
 * false. In between, the machine can ask through startShot for one delayed call back into itself.
 * Every way out goes through FormClose, which stops the timers and the shared reply timer.
 */
#include "telemech/WrAutoGrs.h"

#include "link/ModuleWindows.h"
#include "link/NewCorLine.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The bar moves on every tick and starts again: the write has no known length.
constexpr int kBarMax = 200;
} // namespace

TfWrAutoGRS::TfWrAutoGRS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrAutoGRS"));
    const QString caption = TmWriteTextOf(TmWriteText::Caption);
    setWindowTitle(caption);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 6, 6);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: navy"));
    prBar_WrPParGRS = new QProgressBar(this);
    prBar_WrPParGRS->setObjectName(QStringLiteral("prBar_WrPParGRS"));
    prBar_WrPParGRS->setRange(0, kBarMax);
    prBar_WrPParGRS->setValue(0);
    prBar_WrPParGRS->setTextVisible(false);
    prBar_WrPParGRS->setFixedHeight(14);
    lWait = new QLabel(TmWriteTextOf(TmWriteText::Wait), this);
    lWait->setObjectName(QStringLiteral("lWait"));
    lWait->setAlignment(Qt::AlignCenter);
    lWait->setFont(bold);
    lWait->setStyleSheet(QStringLiteral("color: red"));
    lWait->setVisible(false);
    Label2 = new QLabel(TmWriteTextOf(TmWriteText::Hint), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: maroon"));
    column->addWidget(Label1);
    column->addWidget(prBar_WrPParGRS);
    column->addWidget(lWait);
    column->addWidget(Label2);
    sbExit = new QToolButton(this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sbExit->setAutoRaise(true);
    outer->addLayout(column, 1);
    outer->addWidget(sbExit, 0, Qt::AlignTop);
    setMinimumWidth(420);
    connect(sbExit, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });

    // All nine timers must exist before tInit starts, because FormClose stops each of them without
    // a null check. Their handlers restart them by hand where another step is wanted.
    tInit = ModuleWindowTimer(this, "tInit", 100, true);
    tAutoWr_GRS = ModuleWindowTimer(this, "tAutoWr_GRS", 100, true);
    tWrPar_Sorn_G = ModuleWindowTimer(this, "tWrPar_Sorn_G", 100, true);
    tWrPar_TMAS = ModuleWindowTimer(this, "tWrPar_TMAS", 100, true);
    tWrPar_Sorn_W = ModuleWindowTimer(this, "tWrPar_Sorn_W", 100, true);
    tWrkRdPPar = ModuleWindowTimer(this, "tWrkRdPPar", 100, true);
    tPassAdm = ModuleWindowTimer(this, "tPassAdm", 100, true);
    tWrkWrPPar = ModuleWindowTimer(this, "tWrkWrPPar", 250, true);
    tAutoWr_OnePar = ModuleWindowTimer(this, "tAutoWr_OnePar", 100, true);
    connect(tInit, &QTimer::timeout, this, &TfWrAutoGRS::tInitTimer);
    connect(tAutoWr_GRS, &QTimer::timeout, this, &TfWrAutoGRS::tAutoWr_GRSTimer);
    for (QTimer* t : {tWrPar_Sorn_G, tWrPar_TMAS, tWrPar_Sorn_W})
        connect(t, &QTimer::timeout, this, [this, t] { machineTimer(t); });
    // This and the next two timers each call one machine method, and only startShot starts them.
    // The null checks cover a timeout with no machine present.
    connect(tWrkRdPPar, &QTimer::timeout, this, [this] {
        if (m_machine)
            m_machine->readParams();
    });
    connect(tPassAdm, &QTimer::timeout, this, [this] {
        if (m_machine)
            m_machine->enterPassword();
    });
    connect(tWrkWrPPar, &QTimer::timeout, this, [this] {
        if (m_machine)
            m_machine->writePosition();
    });
    tInit->start();
}

TfWrAutoGRS::~TfWrAutoGRS() { FormClose(); }

void TfWrAutoGRS::tInitTimer()
{
    // The machine keeps working against this window as its view, so it is created here, after
    // construction, and not in the constructor.
    m_machine = StartTmWrite(*this);
    // Only the whole set is written; another mode leaves the window idle.
    (St().GrsWriteMode == 0 ? tAutoWr_GRS : tAutoWr_OnePar)->start();
}

void TfWrAutoGRS::tAutoWr_GRSTimer()
{
    // The modulo is one more than the maximum so that the full bar is reached: 199 goes to 200,
    // and 200 goes back to 0.
    prBar_WrPParGRS->setValue((prBar_WrPParGRS->value() + 1) % (kBarMax + 1));
    const ProgramState& st = St();
    // Editions 8 and 5 use this handler once, only to hand over to machineTimer through their own
    // timer. The other editions stay here and step the machine on each timeout.
    if (st.Edition == 8) {
        (st.TmModel ? tWrPar_TMAS : tWrPar_Sorn_G)->start();
        return;
    }
    if (st.Edition == 5) {
        tWrPar_Sorn_W->start();
        return;
    }
    if (m_machine && m_machine->tick())
        tAutoWr_GRS->start();
    else
        done(QDialog::Accepted);
}

void TfWrAutoGRS::machineTimer(QTimer* timer)
{
    prBar_WrPParGRS->setValue((prBar_WrPParGRS->value() + 1) % (kBarMax + 1));
    if (m_machine && m_machine->tick()) {
        // tick() may return after the window has been closed. Starting the timer then would undo
        // the stop made in FormClose.
        if (!m_closed)
            timer->start();
        return;
    }
    done(QDialog::Accepted);
}

void TfWrAutoGRS::startShot(Shot shot)
{
    // Only the timer is started here, so the machine method runs later from the event loop and not
    // inside the machine's own call.
    switch (shot) {
    case Shot::ReadParams: tWrkRdPPar->start(); break;
    case Shot::Password: tPassAdm->start(); break;
    case Shot::WritePosition: tWrkWrPPar->start(); break;
    }
}

void TfWrAutoGRS::showWait(bool shown)
{
    // The bar and the wait text replace each other, so exactly one of them is set visible after
    // the first call.
    lWait->setVisible(shown);
    prBar_WrPParGRS->setVisible(!shown);
}

void TfWrAutoGRS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

// The exit button, the keys and the normal end all arrive here, so the timers are stopped before
// the modal loop is released.
void TfWrAutoGRS::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfWrAutoGRS::FormClose()
{
    // Both done() and the destructor call this, and the flag makes the second call harmless to a
    // reply timer that other code may have started since. It is never reset, so each run needs a
    // new window.
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer* t : {tInit, tAutoWr_GRS, tWrPar_Sorn_G, tWrPar_TMAS, tWrPar_Sorn_W, tWrkRdPPar, tPassAdm, tWrkWrPPar,
                      tAutoWr_OnePar})
        t->stop();
    // A request still in flight is not repeated for a window that is gone.
    NewCorrReplyTimer().stop();
}

void ShowWrAutoGRS(int mode)
{
    // The mode must be set before the window runs, since tInitTimer reads it to choose the timer.
    // It is stored in one byte, so only 0..255 keep their value.
    St().GrsWriteMode = std::uint8_t(mode);
    TfWrAutoGRS win(QApplication::activeWindow());
    RunModal(win);
}
