#include "telemech/StepSornM.h"

#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/MbEngine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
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
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 6, 6);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    lBaner = new QLabel(this);
    lBaner->setObjectName(QStringLiteral("lBaner"));
    lBaner->setAlignment(Qt::AlignCenter);
    QFont bold = lBaner->font();
    bold.setBold(true);
    lBaner->setFont(bold);
    lBaner->setStyleSheet(QStringLiteral("color: navy"));
    lStepWr = new QLabel(this);
    lStepWr->setObjectName(QStringLiteral("lStepWr"));
    lStepWr->setAlignment(Qt::AlignCenter);
    prBar_RdWrSornM = new QProgressBar(this);
    prBar_RdWrSornM->setObjectName(QStringLiteral("prBar_RdWrSornM"));
    prBar_RdWrSornM->setRange(0, 100);
    prBar_RdWrSornM->setValue(0);
    prBar_RdWrSornM->setTextVisible(false);
    prBar_RdWrSornM->setFixedHeight(14);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: maroon"));
    column->addWidget(lBaner);
    column->addWidget(lStepWr);
    column->addWidget(prBar_RdWrSornM);
    column->addWidget(Label2);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton1->setAutoRaise(true);
    outer->addLayout(column, 1);
    outer->addWidget(SpeedButton1, 0, Qt::AlignTop);
    setMinimumWidth(420);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfStepSornM::SpeedButton1Click);

    tInitSYM = ModuleWindowTimer(this, "tInitSYM", 50);
    tContrRS = ModuleWindowTimer(this, "tContrRS", 50);
    connect(tInitSYM, &QTimer::timeout, this, &TfStepSornM::tInitSYMTimer);
    connect(tContrRS, &QTimer::timeout, this, &TfStepSornM::tContrRSTimer);

    MbStepHook().refresh = [this] { refresh(); };
    MbStepHook().close = [this] { done(QDialog::Accepted); };
    tInitSYM->start();
}

TfStepSornM::~TfStepSornM()
{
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
