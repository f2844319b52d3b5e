/*
 * Ends a running poll in small timed steps, so that the event loop keeps working between them.
 * BeginStop runs once, 50 ms after construction, and picks a sequence by the link kind: one for a
 * telephone, one for a direct connection, none for another kind. Each 100 ms tick then does the
 * step that StopStep names, and every path ends in FinishStop. The dialog lives on the stack of
 * ShowStopQ, while g_dialog lets CloseStopQ reach it from elsewhere.
 */
#include "database/StopQ.h"

#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/GroupPoll.h"
#include "database/PollMachine.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ModemDispatcher.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Not an owner: it points to the dialog inside ShowStopQ and is null when none exists.
TfStopQ* g_dialog = nullptr;

const char* const kCaption[] = {"Стоп опитування", "Стоп опрос", "Stop polling"};
const char* const kPanel[] = {"СТОП ОПИТУВАННЯ", "СТОП ОПРОС", "POLLING STOP"};

QTimer* timer(QObject* owner, int ms, bool single)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    t->setSingleShot(single);
    return t;
}

}   // namespace

TfStopQ::TfStopQ(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fStopQ"));
    setWindowTitle(Tx(kCaption, 0));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* lay = new QVBoxLayout(panel);
    auto* title = new QLabel(Tx(kPanel, 0), panel);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    f.setItalic(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: navy"));
    title->setAlignment(Qt::AlignCenter);
    Label_Reg = new QLabel(panel);
    Label_Reg->setObjectName(QStringLiteral("Label_Reg"));
    Label_Reg->setStyleSheet(QStringLiteral("color: maroon"));
    Label_Reg->setAlignment(Qt::AlignCenter);
    lay->addWidget(title, 1);
    lay->addWidget(Label_Reg);
    root->addWidget(panel);
    setMinimumSize(360, 110);

    Timer_StopInit = timer(this, 50, true);
    Timer_StopLine = timer(this, 100, false);
    Timer_StopMod = timer(this, 100, false);
    connect(Timer_StopInit, &QTimer::timeout, this, &TfStopQ::BeginStop);
    connect(Timer_StopLine, &QTimer::timeout, this, &TfStopQ::StopLineStep);
    connect(Timer_StopMod, &QTimer::timeout, this, &TfStopQ::StopPhoneStep);
    Timer_StopInit->start();
    g_dialog = this;
}

TfStopQ::~TfStopQ()
{
    // The comparison keeps a dialog that registered later from being forgotten when an older one
    // goes.
    if (g_dialog == this)
        g_dialog = nullptr;
}

void TfStopQ::BeginStop()
{
    Timer_StopInit->stop();
    Label_Reg->setText(StopRegimeText(St().PollRegime));
    // Both sequences count from 0, so the counter is reset before either timer starts.
    StopStep = 0;
    St().ReadDone = false;
    // The link kind is compared as stored Russian text, "телефон" for a telephone and "прямое
    // соединение" for a direct connection; these words are data and must not follow the interface
    // language.
    const QString kind = Poll().DirPollRec[DirRec::LinkKind].trimmed();
    if (kind == QStringLiteral("телефон"))
        Timer_StopMod->start();
    else if (kind == QStringLiteral("прямое соединение"))
        Timer_StopLine->start();
    else
        FinishStop(true);
}

void TfStopQ::StopLineStep()
{
    // The poll is interrupted one tick before the write starts, and the finish comes a tick after
    // that, about 300 ms in all if no tick is delayed.
    switch (StopStep) {
    case 0:
        Poll().PollInterrupted = true;
        StopStep = 1;
        break;
    case 1:
        StartDbWrite(2);
        StopStep = 2;
        break;
    case 2:
        // StopStep stays at 2 here, so without this stop a further tick would call FinishStop
        // again.
        Timer_StopLine->stop();
        FinishStop(true);
        break;
    default: break;
    }
}

void TfStopQ::StopPhoneStep()
{
    PollState& p = Poll();
    switch (StopStep) {
    case 0:
        StopStep = 1;
        // The wait pumps events, but Qt gives this timer no tick while its
        // own slot runs: the hang-up of step 1 comes after the wait.
        if (PollView().debugSwitch && PollView().debugSwitch()) {
            // Cleared before the port is set up again, so that a true left from the poll does not
            // end the wait below at once. An interrupted poll ends the wait as well.
            p.PortReady = false;
            p.DirPollRec[DirRec::Port] = AskHook(PollView().debugPortName, QString()).left(32);
            ReinitPortModal();
            while (!p.PortReady && !p.PollInterrupted)
                DelayMs(1);
        }
        break;
    case 1:
        // The hang-up runs on the polling window's step timer.
        if (!PollStepTimer().isActive())
            PollStepTimer().start();
        // The modem job depends on the line: 2 while it is connected, 3 when it is not.
        StartDispatcherModem(LineConnected() ? 2 : 3);
        StopStep = 2;
        break;
    case 2:
        // Ticks pass without effect while the modem sequence runs. Only after it has ended is the
        // poll marked as interrupted, unlike on a direct connection, where that is the first step.
        if (!ModemSeqActive()) {
            p.PollInterrupted = true;
            StopStep = 3;
        }
        break;
    case 3:
        // The write gets 1 on a telephone line and 2 on a direct connection.
        StartDbWrite(1);
        StopStep = 4;
        break;
    case 4:
        Timer_StopMod->stop();
        FinishStop(true);
        break;
    default: break;
    }
}

void TfStopQ::closeEvent(QCloseEvent* e)
{
    // The port is closed with the window, so closing through CloseStopQ releases the link too.
    CloseLinkPort();
    QDialog::closeEvent(e);
}

void ShowStopQ()
{
    TfStopQ dlg;
    RunModal(dlg);
}

void CloseStopQ()
{
    if (g_dialog) {
        // The step timers stop first, so no step runs once the dialog is closing. The object
        // itself is destroyed when ShowStopQ returns.
        g_dialog->Timer_StopLine->stop();
        g_dialog->Timer_StopMod->stop();
        g_dialog->close();
    }
}
