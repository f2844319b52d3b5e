/*
 * Runs one parameter read or write as a chain of timer steps inside a small modal window. The
 * first tick looks at ModbusCtrlMode in the shared ProgramState and starts either the read chain,
 * parameter items and then sensors, or the write chain. A tick stops its own timer, does one step
 * and starts the timer again while work remains, so steps do not pile up. The caller sets the mode
 * and clears MbStopReq before opening the window; done() stops the timers before the dialog ends.
 */
#include "telemech/PParYmc.h"

#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/MbEngine.h"
#include "telemech/SornTmCTexts.h"
#include "telemech/YmcParamSeq.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBarMax = 100;
constexpr int kBarStep = 5;
constexpr int kFirstItem = 1;
constexpr int kSensorItem = 17;
} // namespace

TfPPar_YMC::TfPPar_YMC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPPar_YMC"));
    setWindowTitle(YmcText(YmcRow::ReadWrite));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    pBaz = new QFrame(this);
    pBaz->setObjectName(QStringLiteral("pBaz"));
    pBaz->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(pBaz);
    // The mode is read here and again in tInitTimer, so it has to be set before the window is
    // constructed.
    lRd = new QLabel(YmcText(St().ModbusCtrlMode == MbMode::Write ? YmcRow::Writing : YmcRow::Reading), pBaz);
    lRd->setObjectName(QStringLiteral("lRd"));
    lRd->setAlignment(Qt::AlignCenter);
    QFont bold = lRd->font();
    bold.setBold(true);
    lRd->setFont(bold);
    lRd->setStyleSheet(QStringLiteral("color: navy"));
    ProgressBar1 = new QProgressBar(pBaz);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kBarMax);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(14);
    Label1 = new QLabel(Tx(SetQnsTexts, SetQnsRow::StopHint), pBaz);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: maroon"));
    lay->addWidget(lRd);
    lay->addWidget(ProgressBar1);
    lay->addWidget(Label1);
    outer->addWidget(pBaz);
    setMinimumWidth(380);

    tInit = ModuleWindowTimer(this, "tInit", 50);
    tStepRd_YMC = ModuleWindowTimer(this, "tStepRd_YMC", 50);
    tRdParBarrel = ModuleWindowTimer(this, "tRdParBarrel", 50);
    tStepWr_YMC = ModuleWindowTimer(this, "tStepWr_YMC", 50);
    connect(tInit, &QTimer::timeout, this, &TfPPar_YMC::tInitTimer);
    connect(tStepRd_YMC, &QTimer::timeout, this, &TfPPar_YMC::tStepRd_YMCTimer);
    connect(tRdParBarrel, &QTimer::timeout, this, &TfPPar_YMC::tRdParBarrelTimer);
    connect(tStepWr_YMC, &QTimer::timeout, this, &TfPPar_YMC::tStepWr_YMCTimer);
    tInit->start();
}

TfPPar_YMC::~TfPPar_YMC() { FormClose(); }

void TfPPar_YMC::stepBar()
{
    const int next = ProgressBar1->value() + kBarStep;
    // The bar shows activity, not a share of the work: it goes 0, 5, up to 100, and the next step,
    // 105, wraps to 0.
    ProgressBar1->setValue(next > kBarMax ? 0 : next);
}

void TfPPar_YMC::tInitTimer()
{
    tInit->stop();
    ProgramState& st = St();
    if (st.ModbusCtrlMode == MbMode::Read) {
        st.MbReadItem = kFirstItem;
        StartMbRead(kFirstItem);
        tStepRd_YMC->start();
    } else if (st.ModbusCtrlMode == MbMode::Write) {
        st.MbRefused = false;
        // The step counter lives in ProgramState and outlives the window, so each write has to
        // start it from 0.
        st.ParWriteStep = 0;
        tStepWr_YMC->start();
    } else {
        done(QDialog::Rejected);
    }
}

void TfPPar_YMC::tStepRd_YMCTimer()
{
    tStepRd_YMC->stop();
    ProgramState& st = St();
    // Items up to 16 belong to this phase; item 17, the sensors, is started further down once the
    // parameters are in.
    if (st.MbReadItem > 16 || st.MbStopReq) {
        done(QDialog::Rejected);
        return;
    }
    stepBar();
    // False means the phase is still running, so the timer is armed for another step.
    if (!ReadParamsStep()) {
        tStepRd_YMC->start();
        return;
    }
    // A failed item, a stop or a version error after item 1 ends the read
    // with what it has shown; no file is written.
    if (st.MbStatus != MbSt::None || !st.MbReplyOk || st.MbStopReq) {
        done(QDialog::Rejected);
        return;
    }
    st.MbSensorIndex = 0;
    StartMbRead(kSensorItem);
    tRdParBarrel->start();
}

void TfPPar_YMC::tRdParBarrelTimer()
{
    tRdParBarrel->stop();
    stepBar();
    if (!ReadSensorsStep()) {
        tRdParBarrel->start();
        return;
    }
    // A sensor that failed ends the loop; what was read is kept all the same.
    StoreControllerParams();
    done(QDialog::Accepted);
}

void TfPPar_YMC::tStepWr_YMCTimer()
{
    tStepWr_YMC->stop();
    stepBar();
    // The opposite sense to the read steps: true means there is more to do.
    if (WriteParamsStep())
        tStepWr_YMC->start();
    else
        done(QDialog::Accepted);
}

void TfPPar_YMC::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        // The flag stays set after the window closes; rdYMCClick and wrPPar_MClick clear it before
        // the next run.
        St().MbStopReq = true;
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfPPar_YMC::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfPPar_YMC::FormClose()
{
    // Both done() and the destructor come here, so the second call has to do nothing.
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer* t : {tInit, tStepRd_YMC, tRdParBarrel, tStepWr_YMC})
        t->stop();
}

void ShowPPar_YMC(QWidget* owner)
{
    TfPPar_YMC win(owner);
    RunModal(win);
}
