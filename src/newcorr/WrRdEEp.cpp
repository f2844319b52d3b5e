/*
 * Drives the read modes of the newer devices in one modal progress window. ShowWrRdEEp stores the
 * mode; tInit resets the shared counters and sets up the window for it, tStart prepares the
 * selective read, and tLoop calls the mode's step function until readOver reports the end.
 * Meanwhile tBar shows once a second what the steps have left in the shared state. finishLoop then
 * closes the files and runs the follow-up of the mode, and has to come before done(), which stops
 * tLoop. The keys, the button and the direct-access watch stop a read by raising shared flags.
 */
#include "newcorr/WrRdEEp.h"

#include "classic/CorrView.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamTable.h"
#include "link/ClassicExchange.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "link/NewCorLine.h"
#include "newcorr/CFilNC.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

WrRdEEpHooks& WrRdEEpHook()
{
    static WrRdEEpHooks h;
    return h;
}

namespace {
// tLoop has an interval of 0 and fires whenever the event loop is idle. Twenty passes per tick
// keep the read quick and still let keys and repaints through between ticks.
constexpr int kPassesPerTick = 20;

// Eight rows of three languages. The first five rows are the banners of modes 1 to 5 in order, so
// a row added or moved here also changes the offsets in Row.
const std::array<const char*, 24> kTexts = {
    "режим читання ОКЛ", "режим чтения ОКЛ", "QVU reading mode",
    "режим завантаження файлів.", "режим загрузки файлов....", "file upload mode....",
    "режим читання коректора без контролю попередніх читань",
    "режим чтения корректора без контроля предыдущих чтений",
    "corrector reading mode without control of previous readings",
    "режим читання програмованих параметрів", "режим чтения программируемых параметров",
    "read mode of programmable parameters",
    "вибіркового читання приладу", "выборочного чтения прибора", "selective reading instrument",
    "Nстор.:", "Nстр.:", "Page N:",
    " /  сек.", " /  сек.", " / sec.",
    " /  err.", " /  err.", " /  err.",
};
namespace Row {
// Indexes of the first language of a row: five banners of three entries fill 0 to 14, so Page
// starts at 15.
enum : int { Banners = 0, Page = 15, Seconds = 18, Errors = 21 };
}

// Timer names of the modes 1..5: start timer, progress timer.
const std::array<std::pair<const char*, const char*>, 5> kTimerNames = {{
    {"tRdQVU", "tBar_WrRdEEp"},
    {"tRdFile", "Bar_RdFile"},
    {"tRdCorr", "tBar_RdCorr"},
    {"tRdPPar", "tBar_RdPPar"},
    {"tSelRdCorr", "tBar_SelRdCorr"},
}};

// Read anew from the shared state at each call and not kept in the window, so EEpMode has to stay
// the same while the window is open.
std::uint8_t mode() { return St().EEpMode; }

// Guards the mode before it is used as an index: the name and banner tables have entries for these
// five modes only.
bool validMode(int m) { return m >= EEpModes::Qvu && m <= EEpModes::Selective; }

QLabel* makeLabel(QWidget* parent, const char* name, const char* color, bool boldItalic = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1").arg(QString::fromLatin1(color)));
    if (boldItalic) {
        QFont f = l->font();
        f.setBold(true);
        f.setItalic(true);
        l->setFont(f);
    }
    return l;
}

// The selective read has its own result, and any value but 0 ends it; ExchDone is not looked at in
// that mode. Without the result hook the read counts as over at once, so the loop cannot run on
// with no way to end.
bool readOver()
{
    if (mode() == EEpModes::Selective)
        return !WrRdEEpHook().SelectiveReadResult || WrRdEEpHook().SelectiveReadResult() != 0;
    return NcLine().ExchDone;
}

void onePass()
{
    switch (mode()) {
    case EEpModes::Qvu: ReadQvuImageStep(); break;
    case EEpModes::File: DecodeImagePages(); break;
    case EEpModes::HeadRead: ReadProgParamsStep(); break;
    case EEpModes::ProgParams: ReadCorrImageStep(); break;
    case EEpModes::Selective: CallHook(WrRdEEpHook().SelectiveReadStep); break;
    // A mode without a step function marks the exchange as done, so that readOver ends the loop.
    default: NcLine().ExchDone = true; break;
    }
}

// Without a list hook the page file is simply closed here.
void collectorList()
{
    if (WrRdEEpHook().ShowCollectorList)
        WrRdEEpHook().ShowCollectorList();
    else
        ClosePageFile();
}

// Mode 4 ends with the image of the device chosen in the exchange window.
void replaySelectedFile()
{
    // The read that has just ended left this flag set; uncleared, it would keep the loop below
    // from running even once.
    NcLine().ExchDone = false;
    Nc().PageCounter = 0;
    if (Nc().SelectedFile.isEmpty())
        return;
    // Runs to the end in one go without returning to the event loop, so it relies on
    // ReplayImageFile to raise ExchDone in the end.
    while (!NcLine().ExchDone)
        ReplayImageFile(Nc().SelectedFile);
    ClosePageFile();
    NameChosenDevice();
}
} // namespace

// Each number follows its caption: page 12, 30 seconds and 2 errors give "Page N:12 / sec.30 /
// err.2" in English. The file mode leaves the error part out.
QString ReadProgressText(int page, int seconds, int errors, bool withErrors)
{
    QString text = Tx(kTexts, Row::Page) + QString::number(page) + Tx(kTexts, Row::Seconds) + QString::number(seconds);
    if (withErrors)
        text += Tx(kTexts, Row::Errors) + QString::number(errors);
    return text;
}

// Mode 3 takes the triple that starts at 3 * (3 - 1) = 6; a mode outside the range gives an empty
// text.
QString ReadModeBanner(int m) { return validMode(m) ? Tx(kTexts, Row::Banners + 3 * (m - 1)) : QString(); }

// The selective mode needs both hooks: without the step nothing would advance, and without the
// result readOver would end the read before its first pass.
bool ReadModeAvailable(std::uint8_t m)
{
    if (m == EEpModes::Selective)
        return bool(WrRdEEpHook().SelectiveReadStep) && bool(WrRdEEpHook().SelectiveReadResult);
    return validMode(m);
}

TfWrRdEEp::TfWrRdEEp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrRdEEp"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(532, 99);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(Panel1);
    auto* lay = new QVBoxLayout(Panel1);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(1);
    lBaner = makeLabel(Panel1, "lBaner", "navy", true);
    lSelectArc = makeLabel(Panel1, "lSelectArc", "green");
    G_StRdQVU = new QProgressBar(Panel1);
    G_StRdQVU->setObjectName(QStringLiteral("G_StRdQVU"));
    G_StRdQVU->setTextVisible(false);
    G_StRdQVU->setFixedHeight(10);
    G_StRdQVU->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    lStepStr = makeLabel(Panel1, "lStepStr", "black");
    lStop = makeLabel(Panel1, "lStop", "maroon");
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    SpeedButton1->setAutoRaise(true);
    lDirectAccess = makeLabel(Panel1, "lDirectAccess", "black");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lStop, 1);
    bottom->addWidget(lDirectAccess);
    bottom->addWidget(SpeedButton1);
    for (QWidget* w : {static_cast<QWidget*>(lBaner), static_cast<QWidget*>(lSelectArc),
                       static_cast<QWidget*>(G_StRdQVU), static_cast<QWidget*>(lStepStr)})
        lay->addWidget(w);
    lay->addLayout(bottom);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    tStart = ModuleWindowTimer(this, "tStart", 50, true);
    tBar = ModuleWindowTimer(this, "tBar", 1000, false);
    tLoop = ModuleWindowTimer(this, "tLoop", 0, false);
    tStop = ModuleWindowTimer(this, "tStop", 2, true);
    tprStartDirectAccessRS = ModuleWindowTimer(this, "tprStartDirectAccessRS", 1000, false);
    connect(tInit, &QTimer::timeout, this, &TfWrRdEEp::tInitTimer);
    connect(tStart, &QTimer::timeout, this, &TfWrRdEEp::StartTimer);
    connect(tBar, &QTimer::timeout, this, &TfWrRdEEp::BarTimer);
    connect(tLoop, &QTimer::timeout, this, &TfWrRdEEp::LoopTick);
    connect(tStop, &QTimer::timeout, this, [this] {
        finishLoop();
        done(QDialog::Rejected);
    });
    connect(tprStartDirectAccessRS, &QTimer::timeout, this, &TfWrRdEEp::DirectAccessTimer);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfWrRdEEp::SpeedButton1Click);

    // The step machines stop this window's progress line when they end.
    m_prevStopBar = NcDecoder().StopProgressTimer;
    // This callback and the next one capture the window, so the destructor has to take both back.
    // The earlier progress callback is put back there, while the watch callback is simply cleared.
    NcDecoder().StopProgressTimer = [this] { tBar->stop(); };
    SelReadHook().StartDirectAccessWatch = [this] { StartDirectAccessWatch(); };
    lStop->setText(SetQnsText(SetQnsRow::StopHint));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Set as soon as the window exists and cleared in formClose.
    St().EEpWinOpen = true;
    tInit->start();
}

TfWrRdEEp::~TfWrRdEEp()
{
    formClose();
    NcDecoder().StopProgressTimer = m_prevStopBar;
    SelReadHook().StartDirectAccessWatch = nullptr;
}

void TfWrRdEEp::tInitTimer()
{
    tInit->stop();
    lStop->setText(SetQnsText(SetQnsRow::StopHint));
    // A read starts with the parameter fields closed to editing.
    SetParamEditability(0);
    BarTicks = 0;
    // The step machines keep their place in these shared counters, so they have to be at the start
    // before tLoop makes its first pass.
    NcLine().NcStep = 0;
    Nc().PageCounter = 0;
    ImgRead().EEpStep = 0;
    NcLine().CurPage = 0;
    NcLine().ExchDone = false;
    const std::uint8_t m = mode();
    // Leaves before the name table is indexed with m - 1. No read has started by then, so there is
    // nothing for finishLoop to do.
    if (!validMode(m)) {
        done(QDialog::Rejected);
        return;
    }
    const auto& names = kTimerNames[std::size_t(m - 1)];
    tStart->setObjectName(QString::fromLatin1(names.first));
    tBar->setObjectName(QString::fromLatin1(names.second));
    lBaner->setText(ReadModeBanner(m));
    // The parameter mode counts to 4 and the others to the last image page; for the selective read
    // StartTimer may set another range. BarTimer cuts its values to the maximum, so a higher page
    // number leaves the bar full.
    G_StRdQVU->setRange(0, m == EEpModes::ProgParams ? 4 : kLastImagePage);
    G_StRdQVU->setValue(0);
    // The file mode leaves the error count of the line as it was, while the other modes begin
    // counting from 0.
    if (m == EEpModes::File)
        Nc().PageCounter = 0;
    else
        NcLine().EEpErrCount = 0;
    if (m == EEpModes::ProgParams)
        ResetCorrectWindow();
    tBar->start();
    tStart->start();
}

void TfWrRdEEp::StartTimer()
{
    tStart->stop();
    if (mode() == EEpModes::File || mode() == EEpModes::Selective) {
        lSelectArc->clear();
        NcRequestCount() = 0;
    }
    if (mode() == EEpModes::Selective) {
        // The start hook runs before the total is asked for, so the total can depend on what the
        // start has prepared.
        CallHook(WrRdEEpHook().SelectiveReadStart);
        // At least 1, because a Qt progress bar with the range 0 to 0 turns into a busy indicator.
        if (WrRdEEpHook().SelectivePagesTotal)
            G_StRdQVU->setRange(0, std::max(1, WrRdEEpHook().SelectivePagesTotal()));
    }
    tLoop->start();
}

void TfWrRdEEp::BarTimer()
{
    BarTicks = std::uint16_t(BarTicks + 1);
    const std::uint8_t m = mode();
    // The file mode follows the page being decoded, DecPage, where the reads over the line follow
    // CurPage.
    if (m == EEpModes::File) {
        lStepStr->setText(ReadProgressText(Nc().DecPage, BarTicks, 0, false));
        G_StRdQVU->setValue(std::min(Nc().DecPage, G_StRdQVU->maximum()));
        return;
    }
    if (m == EEpModes::Selective) {
        if (WrRdEEpHook().SelectiveKindCaption)
            lSelectArc->setText(WrRdEEpHook().SelectiveKindCaption());
        // The bar counts requests here, against the range set from the selective total, while the
        // text below still names the page.
        G_StRdQVU->setValue(std::min(NcRequestCount(), G_StRdQVU->maximum()));
    } else {
        G_StRdQVU->setValue(std::min<int>(NcLine().CurPage, G_StRdQVU->maximum()));
    }
    lStepStr->setText(ReadProgressText(NcLine().CurPage, BarTicks, NcLine().EEpErrCount, true));
}

void TfWrRdEEp::LoopTick()
{
    // The file mode lets the window breathe after every pass.
    const int passes = mode() == EEpModes::File ? 1 : kPassesPerTick;
    // The end is tested before each pass, so a read that finishes in the middle of a batch makes
    // no further step.
    for (int n = 0; n < passes && !readOver(); ++n)
        onePass();
    if (!readOver())
        return;
    // Has to come before done(): that stops tLoop through formClose, and finishLoop does nothing
    // once tLoop is idle.
    finishLoop();
    done(QDialog::Accepted);
}

void TfWrRdEEp::finishLoop()
{
    // An active tLoop marks a read whose end has not been handled yet. After the stop button
    // either LoopTick or tStop may come first, and this test keeps the closing work from being
    // done twice. A stop before tLoop was started has nothing to finish.
    if (!tLoop->isActive())
        return;
    tLoop->stop();
    tBar->stop();
    // A read stopped by the user leaves no repeats behind it.
    NewCorrReplyTimer().stop();
    QvuReplyTimer().stop();
    NcLine().QuietGiveUp = false;
    switch (mode()) {
    case EEpModes::File:
        CloseLastQuizFile();
        ClosePageFile();
        CallHook(WrRdEEpHook().GridsToFirstRow);
        break;
    case EEpModes::ProgParams:
        // The list comes first, so the replay works with the SelectedFile that stands after it.
        collectorList();
        replaySelectedFile();
        break;
    default:
        collectorList();
        break;
    }
}

void TfWrRdEEp::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        // The keys only raise flags and leave the closing to LoopTick, which sees ExchDone on its
        // next tick. In the selective mode the end still depends on the result hook.
        NcLine().ExchDone = true;
        St().UserStop = true;
        // A write machine waiting for this read must not go on.
        St().StepError = true;
        return;
    }
    // Escape would close the window under a running read.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TfWrRdEEp::SpeedButton1Click()
{
    NcLine().ExchDone = true;
    St().UserStop = true;
    St().StepError = true;
    // The button also closes the window itself through tStop, so it does not depend on the loop
    // noticing the flags. If LoopTick ends the read first, formClose stops tStop.
    tStop->start();
}

// Called through SelReadHook(). The count is set to 0 first, so a repeated call gives the device
// the full time again.
void TfWrRdEEp::StartDirectAccessWatch()
{
    St().DirectAccessTicks = 0;
    tprStartDirectAccessRS->start();
}

void TfWrRdEEp::DirectAccessTimer()
{
    int& ticks = St().DirectAccessTicks;
    ticks += 1;
    lDirectAccess->setText(QString::number(ticks) + QStringLiteral(" / ") +
                           (NewCorrReplyTimer().isActive() ? QStringLiteral("ON") : QStringLiteral("OFF")));
    // The product is formed in 64 bits so that it cannot overflow. With a time limit of 30000 ms,
    // tick 30 still waits and tick 31 gives up.
    if (qint64(ticks) * 1000 <= GetNewCorrReadTimeout())
        return;
    // Stopped before the warning, so that later ticks cannot raise it again.
    tprStartDirectAccessRS->stop();
    NcLine().ExchDone = true;
    St().UserStop = true;
    ExchangeWarning(LinkText(LinkMsg::NoAnswer));
}

void TfWrRdEEp::done(int r)
{
    formClose();
    QDialog::done(r);
}

void TfWrRdEEp::formClose()
{
    // Reached from done() and again from the destructor; only the first call does the work.
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer* t : {tInit, tStart, tBar, tLoop, tStop, tprStartDirectAccessRS})
        t->stop();
    // The stream timer and its buffers are shared and outlive the window, so data of this read is
    // dropped here and cannot reach the next one.
    ContrStreamDataTimer().stop();
    ResetStreamBuffers();
    St().EEpWinOpen = false;
    NcQuizState& q = Quiz();
    // With a text of five characters or fewer in StaticText1 the whole block is skipped: no file
    // is removed and the flags stay as they are.
    if (CorrWin().text(QStringLiteral("StaticText1")).size() > 5) {
        // A page file shown from the corrector window whose grids disagreed
        // with their record counts: its positions cannot be trusted.
        if (q.PrbFromEEp && q.EEpFromRead)
            QFile::remove(LastQuizPathForSerial(CorrWin().text(QStringLiteral("StaticText1"))));
        // Cleared whether or not a file was removed, so the next closing does not act on the marks
        // of this one.
        q.PrbFromEEp = false;
        q.EEpFromRead = false;
        St().TmReplyOk = true;
    }
}

// The mode is stored before the window is made, since tInitTimer and the loop read it from the
// shared state. The call returns once the window has closed; a mode outside the range closes it
// again at the first timer tick.
void ShowWrRdEEp(std::uint8_t m, QWidget* owner)
{
    St().EEpMode = m;
    ImgRead().EEpStep = 0;
    NcLine().NcStep = 0;
    Nc().PageCounter = 0;
    TfWrRdEEp win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
