/*
 * Runs a report from inside the timer ticks of a modal window. The constructor hooks the gauge
 * callback and starts TimerInit, whose tick calls RunReport and stays in that handler until the
 * run ends. The result picks the way out: TimerClose at once, or tAlarmGr first and then
 * TimerClose. F10, Space and the stop button merely raise St().RepStop, and the window refuses to
 * close until TimerCloseTimer has set m_closing.
 */
#include "reports/WaitPrWindow.h"

#include "reports/ReportChoices.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These timers repeat, so a handler stops its own timer before anything else; otherwise events
// handled during a long run could enter it again.
QTimer* makeTimer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}
} // namespace

TWaitPr::TWaitPr(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("WaitPr"));
    setFixedSize(303, 145);
    auto* lay = new QVBoxLayout(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    QFont big = Panel1->font();
    big.setPointSize(18);
    big.setBold(true);
    big.setItalic(true);
    Panel1->setFont(big);
    Label_Stop = new QLabel(QStringLiteral("Останов  - клавиша   \"F10\" или \"Space\""), this);
    Label_Stop->setObjectName(QStringLiteral("Label_Stop"));
    Gauge_StepPrn = new QProgressBar(this);
    Gauge_StepPrn->setObjectName(QStringLiteral("Gauge_StepPrn"));
    Gauge_StepPrn->hide();
    sbExit = new QToolButton(this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setText(QStringLiteral("X"));
    sbExit->setToolTip(QStringLiteral("Останов"));
    sbExit->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label_Stop, 1);
    bottom->addWidget(sbExit);
    lay->addWidget(Panel1, 1);
    lay->addWidget(Gauge_StepPrn);
    lay->addLayout(bottom);

    TimerInit = makeTimer(this, "TimerInit", 100);
    TimerClose = makeTimer(this, "TimerClose", 100);
    tAlarmGr = makeTimer(this, "tAlarmGr", 100);
    connect(TimerInit, &QTimer::timeout, this, &TWaitPr::TimerInitTimer);
    connect(TimerClose, &QTimer::timeout, this, &TWaitPr::TimerCloseTimer);
    connect(tAlarmGr, &QTimer::timeout, this, &TWaitPr::tAlarmGrTimer);
    connect(sbExit, &QToolButton::clicked, this, &TWaitPr::sbExitClick);
    RunGauge().changed = [this] {
        const RunGaugeState& g = RunGauge();
        // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1. With
        // maximum 0 and value 3 the bar gets 1 and 1.
        Gauge_StepPrn->setMaximum(std::max(g.maximum, 1));
        Gauge_StepPrn->setValue(std::min(g.value, Gauge_StepPrn->maximum()));
        Gauge_StepPrn->setVisible(g.shown);
    };
    TimerInit->start();
}

// The callback holds this window's pointer, so it is dropped before a later gauge change can reach
// a destroyed window.
TWaitPr::~TWaitPr() { RunGauge().changed = nullptr; }

void TWaitPr::TimerInitTimer()
{
    TimerInit->stop();
    Panel1->setText(Tx(ReportWaitTexts, ReportWaitRow::Wait));
    Label_Stop->setText(Tx(ReportWaitTexts, ReportWaitRow::StopHint));
    if (RepChoices().kind == RepKind::StatD)
        Label_Stop->show();
    // The button follows the hint label, and keyPressEvent tests the same label, so mouse and keys
    // offer the stop under one condition.
    sbExit->setVisible(!Label_Stop->isHidden());
    if (RunReport() == RunEnd::Close)
        TimerClose->start();
    else
        tAlarmGr->start();
}

void TWaitPr::tAlarmGrTimer()
{
    tAlarmGr->stop();
    GroupAlarmStep();
    TimerClose->start();
}

void TWaitPr::TimerCloseTimer()
{
    TimerClose->stop();
    // Must come before accept(), which ends in done(), and done() returns without effect while the
    // flag is false.
    m_closing = true;
    accept();
}

void TWaitPr::sbExitClick()
{
    if (MsgBox(QStringLiteral("Остановить?"), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        St().RepStop = true;
}

void TWaitPr::keyPressEvent(QKeyEvent* event)
{
    m_lastKey = event->key();
    if (!Label_Stop->isHidden() && (m_lastKey == Qt::Key_F10 || m_lastKey == Qt::Key_Space)) {
        St().RepStop = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TWaitPr::reject()
{
    if (m_closing)
        QDialog::reject();
}

void TWaitPr::done(int result)
{
    // The run is still on the stack until the close timer fires.
    if (!m_closing)
        return;
    // The stop flag is used up here, after the run has returned, and a stopped run leaves nothing
    // in the preview.
    if (St().RepStop) {
        St().RepStop = false;
        Preview().clear();
    }
    QDialog::done(result);
}
