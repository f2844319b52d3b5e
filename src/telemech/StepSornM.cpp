/*
 * Runs one step of the Modbus engine behind a modal progress window. The constructor hooks refresh
 * and close into the engine, tInitSYM then starts the step, and for a read or write tContrRS keeps
 * asking MbStepControl whether it is over. The user's ways out go through MbStepStop; the window
 * itself goes down through done(), where FormClose stops the timers and tells the engine.
 */
#include "telemech/StepSornM.h"

#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/MbEngine.h"
#include "telemech/StepWindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {
// clang-format off
constexpr std::array<const char*, 3> kCaption = {"Читання/Запис", "Чтение/Запись", "Read/Write"};
// clang-format on
} // namespace

TfStepSornM::TfStepSornM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fStepSornM"));
    setWindowTitle(Tx(kCaption, 0));
    const StepWindowParts parts = BuildStepWindow(this, "lBaner", "prBar_RdWrSornM", "Label2");
    lBaner = parts.banner;
    prBar_RdWrSornM = parts.bar;
    Label2 = parts.hint;
    SpeedButton1 = parts.close;
    lStepWr = new QLabel(this);
    lStepWr->setObjectName(QStringLiteral("lStepWr"));
    lStepWr->setAlignment(Qt::AlignCenter);
    // Index 1 puts the label between the banner and the progress bar.
    parts.column->insertWidget(1, lStepWr);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfStepSornM::SpeedButton1Click);

    tInitSYM = ModuleWindowTimer(this, "tInitSYM", 50);
    tContrRS = ModuleWindowTimer(this, "tContrRS", 50);
    connect(tInitSYM, &QTimer::timeout, this, &TfStepSornM::tInitSYMTimer);
    connect(tContrRS, &QTimer::timeout, this, &TfStepSornM::tContrRSTimer);

    // Both hooks capture this, so they must not outlive the window; the destructor empties them.
    MbStepHook().refresh = [this] { refresh(); };
    MbStepHook().close = [this] { done(QDialog::Accepted); };
    tInitSYM->start();
}

TfStepSornM::~TfStepSornM()
{
    // Covers a window destroyed without done(); after done() the m_closed flag makes it return at
    // once.
    FormClose();
    MbStepHook().refresh = nullptr;
    MbStepHook().close = nullptr;
}

void TfStepSornM::refresh()
{
    const MbStepState& step = MbStep();
    lBaner->setText(step.lBaner);
    lStepWr->setText(step.lStepWr);
    prBar_RdWrSornM->setValue(step.progress);
}

void TfStepSornM::tInitSYMTimer()
{
    tInitSYM->stop();
    setWindowTitle(Tx(kCaption, 0));
    Label2->setText(Tx(SetQnsTexts, SetQnsRow::StopHint));
    MbStepStart();
    refresh();
    // MbStepStart may already have closed the window through the close hook, so m_closed is tested
    // before polling starts. Modes other than Read and Write are not polled.
    const std::uint8_t mode = St().ModbusCtrlMode;
    if (!m_closed && (mode == MbMode::Read || mode == MbMode::Write))
        tContrRS->start();
}

void TfStepSornM::tContrRSTimer()
{
    if (MbStepControl())
        done(QDialog::Accepted);
}

void TfStepSornM::SpeedButton1Click() { MbStepStop(false); }

void TfStepSornM::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F10:
    case Qt::Key_Space: MbStepStop(true); return;
    // Esc leaves as the close button does: the waiting sequence must end.
    case Qt::Key_Escape: MbStepStop(false); return;
    default: QDialog::keyPressEvent(e);
    }
}

void TfStepSornM::closeEvent(QCloseEvent* e)
{
    // Until FormClose has run, a close request is refused and turned into a stop request to the
    // engine.
    if (!m_closed) {
        e->ignore();
        MbStepStop(false);
        return;
    }
    QDialog::closeEvent(e);
}

void TfStepSornM::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfStepSornM::FormClose()
{
    if (m_closed)
        return;
    // Set before MbStepClosed, so a call coming back into FormClose does nothing.
    m_closed = true;
    tInitSYM->stop();
    tContrRS->stop();
    MbStepClosed();
}

void ShowStepSornM(QWidget* owner)
{
    TfStepSornM win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
