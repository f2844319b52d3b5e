/*
 * Runs the archive write job under a modal progress window, or without a window when the hook says
 * the program is in the tray. Two timers chained one after the other let the event loop start
 * before the job does; Timer_StartTimer() then runs it in one call and closes the window. Job and
 * window meet in ArcWr(): GaugePos and GaugeChanged bring progress, DbWriteStop carries the stop
 * request. While m_running is set, neither close nor reject gets through.
 */
#include "database/WaitWrBD.h"

#include "database/ArcWrite.h"
#include "database/DbState.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 104;

// The same in every interface language.
const QString kTitle = QStringLiteral("Контроль и запись базы данных");
const QString kStopHint = QStringLiteral("Останов контроля и записи БД - клавиша   \"F10\"  или \"Space\"");
const QString kStopButtonHint = QStringLiteral("Останов");
const QString kStopQuestion = QStringLiteral("Запись БД остановить?");

}   // namespace

WaitWrBDHooks& WaitWrBDHook()
{
    static WaitWrBDHooks hooks;
    return hooks;
}

TWaitWr_BD::TWaitWr_BD(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WaitWr_BD"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    Panel2 = new QLabel(kTitle, this);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::Panel);
    Label1 = new QLabel(kStopHint, this);
    Label1->setAlignment(Qt::AlignCenter);
    Gauge_StepBD = new QProgressBar(this);
    Gauge_StepBD->setTextVisible(false);
    Gauge_StepBD->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    sbExit = new QToolButton(this);
    sbExit->setText(QStringLiteral("X"));
    sbExit->setToolTip(kStopButtonHint);
    sbExit->setFocusPolicy(Qt::NoFocus);   // Space belongs to the window
    auto* bar = new QHBoxLayout;
    bar->addWidget(Gauge_StepBD, 1);
    bar->addWidget(sbExit);
    layout->addWidget(Panel2);
    layout->addWidget(Label1);
    layout->addLayout(bar);
    // Puts the centre of the window on the centre of the screen: on a 1920 by 1080 screen at the
    // origin that is (959,539) minus (229,51), so the top left corner lands at (730,488).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Timer_Init.setInterval(5);
    Timer_Init.setSingleShot(true);
    Timer_Start.setInterval(50);
    Timer_Start.setSingleShot(true);
    connect(&Timer_Init, &QTimer::timeout, this, &TWaitWr_BD::Timer_InitTimer);
    connect(&Timer_Start, &QTimer::timeout, this, &TWaitWr_BD::Timer_StartTimer);
    connect(sbExit, &QToolButton::clicked, this, &TWaitWr_BD::sbExitClick);
    Timer_Init.start();
}

void TWaitWr_BD::Timer_InitTimer()
{
    Timer_Init.stop();
    // Cleared before the job starts, or a Yes from an earlier run could stop this one as well.
    ArcWr().DbWriteStop = false;
    Timer_Start.start();
}

void TWaitWr_BD::Timer_StartTimer()
{
    Timer_Start.stop();
    ArcWriteState& s = ArcWr();
    s.GaugeMax = CountArchiveGridRows();
    // With 0 rows the range 0..0 would turn the bar into a busy indicator, so the maximum is at
    // least 1.
    Gauge_StepBD->setRange(0, std::max(s.GaugeMax, 1));
    s.GaugeChanged = [this] { showGauge(); };
    m_running = true;
    WriteArchivesToDb();
    // m_running must be off before close(), which closeEvent() would otherwise ignore.
    // GaugeChanged is emptied because it holds this window's pointer while the shared state stays.
    m_running = false;
    s.GaugeChanged = nullptr;
    close();
}

void TWaitWr_BD::showGauge() { Gauge_StepBD->setValue(std::clamp(ArcWr().GaugePos, 0, Gauge_StepBD->maximum())); }

void TWaitWr_BD::askStop()
{
    if (MsgBox(kStopQuestion, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        ArcWr().DbWriteStop = true;
}

void TWaitWr_BD::FormKeyDown(int key)
{
    if (key == Qt::Key_F10 || key == Qt::Key_Space)
        askStop();
}

void TWaitWr_BD::sbExitClick() { askStop(); }

// Runs from closeEvent() and again after exec(); the second call must not clear a DbWritePending
// set in the meantime.
void TWaitWr_BD::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    St().DbWritePending = false;
}

// QDialog's handler is not called, so Escape and Enter have no effect here.
void TWaitWr_BD::keyPressEvent(QKeyEvent* e) { FormKeyDown(e->key()); }

void TWaitWr_BD::closeEvent(QCloseEvent* e)
{
    // The job ends the window itself; nothing closes it under the job.
    if (m_running) {
        e->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(e);
}

void TWaitWr_BD::reject()
{
    if (!m_running)
        QDialog::reject();
}

void ShowWaitWrBDModal(QWidget* parent)
{
    // Hidden with the program in the notification area: a hidden modal window
    // would end at once, so the job runs without one.
    if (WaitWrBDHook().ProgramInTray && WaitWrBDHook().ProgramInTray()) {
        RunArchiveWriteJob();
        return;
    }
    TWaitWr_BD window(parent);
    window.exec();
    window.FormClose();
}

void InstallWaitWrBDWindow() { DbHook().ShowWaitWrBD = [] { ShowWaitWrBDModal(); }; }
