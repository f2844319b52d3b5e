#include "database/RefreshBD.h"

#include "common/Wait.h"
#include "database/RefreshBDLogic.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kTexts[] = {
    "Генерація таблиць БД коректора", "Генереция таблиц БД корректора", "Building the corrector's database tables",
    "Зупинка  - клавіша   \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
    "Stop  - key   \"F10\" or \"Space\"",
    "Зупинка", "Останов", "Stop",
    "Зупинити?", "Остановить?", "Stop?",
};
static_assert(std::size(kTexts) == 3 * RefreshBDText::Count);

}   // namespace

QString RefreshBDTx(int row) { return Tx(kTexts, 3 * row); }

TfRefreshBD::TfRefreshBD(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fRefreshBD"));
    auto* root = new QVBoxLayout(this);
    Label_Title = new QLabel(RefreshBDTx(RefreshBDText::Title), this);
    Label_Title->setAlignment(Qt::AlignCenter);
    Gauge_StepFlBD = new QProgressBar(this);
    Gauge_StepFlBD->setObjectName(QStringLiteral("Gauge_StepFlBD"));
    Gauge_StepFlBD->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    Gauge_StepFlBD->setRange(0, 0);
    Label_Hint = new QLabel(RefreshBDTx(RefreshBDText::Hint), this);
    Label_Hint->setAlignment(Qt::AlignCenter);
    sbExit = new QToolButton(this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setText(RefreshBDTx(RefreshBDText::StopHint));
    sbExit->setToolTip(RefreshBDTx(RefreshBDText::StopHint));
    root->addWidget(Label_Title);
    root->addWidget(Gauge_StepFlBD);
    root->addWidget(Label_Hint);
    root->addWidget(sbExit, 0, Qt::AlignCenter);
    setMinimumWidth(420);
    tInit = new QTimer(this);
    tInit->setInterval(50);
    tInit->setSingleShot(true);
    tStopRef = new QTimer(this);
    tStopRef->setInterval(100);
    connect(tInit, &QTimer::timeout, this, &TfRefreshBD::tInitTimer);
    connect(tStopRef, &QTimer::timeout, this, [this] {
        tStopRef->stop();
        accept();
    });
    connect(sbExit, &QToolButton::clicked, this, &TfRefreshBD::AskStop);
}

void TfRefreshBD::tInitTimer()
{
    StopFlag = false;
    RegenerateAllCorrectors(
        [this](int count) {
            Gauge_StepFlBD->setRange(0, count);
            Gauge_StepFlBD->setValue(count > 0 ? 1 : 0);
        },
        [this] {
            // The keys and the stop button are served here.
            DelayMs(1);
            Gauge_StepFlBD->setValue(std::min(Gauge_StepFlBD->value() + 1, Gauge_StepFlBD->maximum()));
        },
        [this] { return StopFlag; });
    tStopRef->start();
}

void TfRefreshBD::AskStop()
{
    if (MsgBox(RefreshBDTx(RefreshBDText::Question), QString(), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    StopFlag = true;
    tStopRef->start();
}

void TfRefreshBD::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        AskStop();
        return;
    }
    // Escape does not end the run half-way without the question.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowRefreshBD(QWidget* parent)
{
    TfRefreshBD w(parent);
    w.tInit->start();
    RunModal(w);
}
