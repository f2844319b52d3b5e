/*
 * Runs one module request sequence behind a modal progress window. The constructor only lays out
 * the window and arms tInit; tInitTimer then starts the sequence, and StepTimer advances it tick
 * by tick until it reports its end. That end, F10 and Space all lead to done(), which stops the
 * timers and, unless a follow-up has taken over, ends the routing of answers to the module.
 */
#include "link/SetQnsForm.h"

#include "link/ModuleFrame.h"
#include "link/ModuleTexts.h"
#include "link/SerialPort.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfSetQNS::TfSetQNS(std::uint8_t kind, QWidget* parent) : QDialog(parent), m_seq(kind)
{
    setObjectName(QStringLiteral("fSetQNS"));
    auto* lay = new QVBoxLayout(this);
    lReg = new QLabel(this);
    lReg->setObjectName(QStringLiteral("lReg"));
    lReg->setAlignment(Qt::AlignCenter);
    QFont bold = lReg->font();
    bold.setBold(true);
    lReg->setFont(bold);
    BarP_StepSetQNS = new QProgressBar(this);
    BarP_StepSetQNS->setObjectName(QStringLiteral("BarP_StepSetQNS"));
    // The bar counts ticks; it wraps round rather than fill up on a long wait.
    BarP_StepSetQNS->setRange(0, 100);
    BarP_StepSetQNS->setValue(0);
    BarP_StepSetQNS->setTextVisible(false);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    lay->addWidget(lReg);
    lay->addWidget(BarP_StepSetQNS);
    lay->addWidget(Label2);
    setMinimumWidth(420);

    tInit = new QTimer(this);
    tInit->setObjectName(QStringLiteral("tInit"));
    tInit->setSingleShot(true);
    tInit->setInterval(50);
    connect(tInit, &QTimer::timeout, this, &TfSetQNS::tInitTimer);
    tStep = new QTimer(this);
    tStep->setObjectName(QString::fromLatin1(m_seq.timerName()));
    tStep->setInterval(m_seq.intervalMs());
    connect(tStep, &QTimer::timeout, this, &TfSetQNS::StepTimer);
    // Leaves the constructor first: m_seq.start() runs from the event loop 50 ms later, when the
    // window can already be on screen.
    tInit->start();
}

TfSetQNS::~TfSetQNS() = default;

void TfSetQNS::tInitTimer()
{
    tInit->stop();
    setWindowTitle(SetQnsText(SetQnsRow::Caption));
    Label2->setText(SetQnsText(SetQnsRow::StopHint));
    m_seq.start();
    lReg->setText(SetQnsText(m_seq.captionRow()));
    tStep->start();
}

void TfSetQNS::StepTimer()
{
    // Stopped during the tick, so a tick that runs the event loop is not entered again; the
    // interval counts anew afterwards.
    tStep->stop();
    const int next = BarP_StepSetQNS->value() + 1;
    BarP_StepSetQNS->setValue(next > BarP_StepSetQNS->maximum() ? 0 : next);
    if (m_seq.tick()) {
        tStep->start();
        return;
    }
    // m_handedOver must be set before done(), which would otherwise stop the resend timer and
    // clear RxToModule under the follow-up.
    if (m_seq.endsHidden() && St().ModStep == 5) {
        m_handedOver = true;
        m_seq.startFollowUp();
    }
    done(QDialog::Accepted);
}

void TfSetQNS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        StopKey = e->key();
        done(QDialog::Rejected);
        return;
    }
    // Escape is handled here by QDialog: it also ends in done(), but StopKey stays 0.
    QDialog::keyPressEvent(e);
}

void TfSetQNS::done(int r)
{
    tInit->stop();
    tStep->stop();
    // A request in flight is abandoned; the window the sequence led to keeps
    // the routing and the resend timer for its own exchange.
    if (!m_handedOver) {
        ModResendTimer().stop();
        St().RxToModule = false;
    }
    QDialog::done(r);
}

void ShowSetQNS(std::uint8_t kind, QWidget* owner)
{
    St().SetQnsMode = kind;
    TfSetQNS win(kind, owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

void StopModuleModem()
{
    // Cleared first, so that a 5 left by an earlier sequence cannot by itself pass the hand-over
    // test in StepTimer.
    St().ModStep = 0;
    if (PortIsOpen())
        PortClose();
    ShowSetQNS(QnsKind::ModemStop);
}
