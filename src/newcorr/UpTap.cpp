/*
 * Runs the valve window as a chain of timers around two step machines. The constructor starts
 * tInit and the one-second tStep; tInit picks the machine by ValveWinMode, and that machine's
 * timer then calls one step per tick until a step answers false. After that tUprTapStop closes the
 * window with Accepted, while a confirmed stop key closes it with Rejected. The machines reach the
 * widgets through the private ValveView overrides and share their progress with the window in
 * Valve(). Closing passes through formClose, which stops the timers and clears ValveWinOpen.
 */
#include "newcorr/UpTap.h"

#include "classic/WrRdSpP.h"
#include "link/ModuleWindows.h"
#include "newcorr/ParamExchange.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The bar steps as a default bar of the original platform: by 10 up to 100,
// then from the start again.
constexpr int kBarMax = 100;
// From 0, ten ticks fill the bar to 100; the eleventh would give 110, which is over kBarMax, so
// the bar goes back to 0.
constexpr int kBarStep = 10;

// The parent owns the label, so nothing here is deleted by hand. The colour goes through a style
// sheet that leaves the font alone, so styleFont can set that separately.
QLabel* makeLabel(QWidget* parent, const char* name, const char* color, Qt::Alignment align = Qt::AlignCenter)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setStyleSheet(QStringLiteral("color: %1").arg(QString::fromLatin1(color)));
    return l;
}

// A pixelSize of 0 keeps the size the label already has.
void styleFont(QLabel* l, bool bold, bool italic, int pixelSize = 0)
{
    QFont f = l->font();
    f.setBold(bold);
    f.setItalic(italic);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    l->setFont(f);
}
} // namespace

TfUpTap::TfUpTap(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fUpTap"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(418, 125);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pBazaUpTap = new QFrame(this);
    pBazaUpTap->setObjectName(QStringLiteral("pBazaUpTap"));
    pBazaUpTap->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Label8 and pBazaUpTap share the outer layout; showPanel makes one of them visible and hides
    // the other.
    Label8 = makeLabel(this, "Label8", "navy");
    styleFont(Label8, true, true, 19);
    Label8->setText(Tx(WaitTexts, WaitRow::Wait));
    Label8->setVisible(false);
    outer->addWidget(pBazaUpTap);
    outer->addWidget(Label8);

    auto* lay = new QVBoxLayout(pBazaUpTap);
    lay->setContentsMargins(6, 3, 6, 3);
    lay->setSpacing(2);
    Label1 = makeLabel(pBazaUpTap, "Label1", "green");
    styleFont(Label1, false, true);
    prSptepUpr = new QProgressBar(pBazaUpTap);
    prSptepUpr->setObjectName(QStringLiteral("prSptepUpr"));
    prSptepUpr->setRange(0, kBarMax);
    prSptepUpr->setValue(0);
    prSptepUpr->setTextVisible(false);
    prSptepUpr->setFixedHeight(12);
    Panel2 = new QFrame(pBazaUpTap);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    Label3 = makeLabel(Panel2, "Label3", "black", Qt::AlignRight | Qt::AlignVCenter);
    stSostTap = makeLabel(Panel2, "stSostTap", "green");
    stSostTap->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    styleFont(stSostTap, true, false);
    Label5 = makeLabel(Panel2, "Label5", "black", Qt::AlignRight | Qt::AlignVCenter);
    lTimeChek = makeLabel(Panel2, "lTimeChek", "navy", Qt::AlignLeft | Qt::AlignVCenter);
    lTimeChek->setText(QStringLiteral("0"));
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(stSostTap, 0, 1);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(lTimeChek, 1, 1);
    grid->setColumnStretch(1, 1);
    Label2 = makeLabel(pBazaUpTap, "Label2", "maroon");
    lay->addWidget(Label1);
    lay->addWidget(prSptepUpr);
    lay->addWidget(Panel2, 1);
    lay->addWidget(Label2);

    tInit = ModuleWindowTimer(this, "tInit", 50);
    tStep = ModuleWindowTimer(this, "tStep", 1000);
    tRdSostTap = ModuleWindowTimer(this, "tRdSostTap", 100);
    tWrUprTap = ModuleWindowTimer(this, "tWrUprTap", 100);
    tUprTapStop = ModuleWindowTimer(this, "tUprTapStop", 100);
    connect(tInit, &QTimer::timeout, this, &TfUpTap::tInitTimer);
    connect(tStep, &QTimer::timeout, this, &TfUpTap::tStepTimer);
    connect(tRdSostTap, &QTimer::timeout, this, &TfUpTap::tRdSostTapTimer);
    connect(tWrUprTap, &QTimer::timeout, this, &TfUpTap::tWrUprTapTimer);
    connect(tUprTapStop, &QTimer::timeout, this, &TfUpTap::tUprTapStopTimer);

    SetValveCaptions();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The counter shows the seconds since the window opened until the
    // command is acknowledged; the time limit counts from then.
    Valve().ValveSeconds = 0;
    // Neither timer can fire before an event loop runs, so the first step finds the window fully
    // built.
    tInit->start();
    tStep->start();
}

TfUpTap::~TfUpTap() { formClose(); }

void TfUpTap::SetValveCaptions()
{
    Label1->setText(ValveTextOf(ValveText::Title));
    Label3->setText(ValveTextOf(ValveText::StateCaption));
    Label5->setText(ValveTextOf(ValveText::TimeCaption));
    Label2->setText(Tx(DbWaitTexts, DbWaitRow::StopHint));
}

void TfUpTap::tInitTimer()
{
    tInit->stop();
    SetValveCaptions();
    // Raised before the first request goes out, because the reply check sets the valve flags only
    // while the window is open.
    St().ValveWinOpen = true;
    Valve().ValveStep = 0;
    switch (St().ValveWinMode) {
    case ValveMode::ReadState:
        ParCmd().ParCode = ParCodes::ValveState;
        tRdSostTap->start();
        break;
    case ValveMode::Close:
    case ValveMode::Open:
        // EndValveControl reads this text back to choose its closing message, so it has to stay
        // unchanged until the sequence ends.
        ParCmd().ParWriteText = St().ValveWinMode == ValveMode::Open ? QStringLiteral("1") : QStringLiteral("0");
        ParCmd().ParCode = ParCodes::ValveCommand;
        tWrUprTap->start();
        break;
    default:
        break;
    }
}

void TfUpTap::tStepTimer()
{
    const int next = prSptepUpr->value() + kBarStep;
    prSptepUpr->setValue(next > kBarMax ? 0 : next);
    ValveState& v = Valve();
    // Step 7 of the command compares this count with ValveReReadSeconds. Both counters move only
    // while tStep runs, so stopping tStep freezes them together with the bar.
    v.ValveReReadTicks = std::uint16_t(v.ValveReReadTicks + 1);
    v.ValveSeconds += 1;
    lTimeChek->setText(QString::number(v.ValveSeconds));
}

void TfUpTap::tRdSostTapTimer()
{
    // The timer rests during the step: a step may open the modal modem-stop dialogue, whose event
    // loop would otherwise let the next tick enter the machine again.
    tRdSostTap->stop();
    if (ReadValveStateStep(*this))
        tRdSostTap->start();
    else
        tUprTapStop->start();
}

void TfUpTap::tWrUprTapTimer()
{
    tWrUprTap->stop();
    if (ValveControlStep(*this)) {
        // A stop key answered during the step's modal dialogue closed the window.
        if (!m_closed)
            tWrUprTap->start();
        return;
    }
    // The bar goes before EndValveControl, whose messages may keep the window standing for a
    // while.
    prSptepUpr->setVisible(false);
    EndValveControl();
    tUprTapStop->start();
}

void TfUpTap::tUprTapStopTimer()
{
    tUprTapStop->stop();
    done(QDialog::Accepted);
}

void TfUpTap::StopValveProgress()
{
    tStep->stop();
    prSptepUpr->setVisible(false);
}

void TfUpTap::keyPressEvent(QKeyEvent* e)
{
    // Nothing is paused for the question: the timers stay started, and an answer other than Yes
    // leaves the sequence as it is.
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        if (MsgBox(ValveTextOf(ValveText::StopQuestion), ValveTextOf(ValveText::Title), MsgIcon::Question,
                   MsgButtons::YesNo) == MsgResult::Yes)
            done(QDialog::Rejected);
        return;
    }
    // Escape would close the window under a running command.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TfUpTap::done(int r)
{
    formClose();
    QDialog::done(r);
}

void TfUpTap::formClose()
{
    // Both done() and the destructor come here. The first call does the work and later ones
    // return, so a window destroyed without done() still clears ValveWinOpen.
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer* t : {tInit, tStep, tRdSostTap, tWrUprTap, tUprTapStop})
        t->stop();
    St().ValveWinOpen = false;
}

void TfUpTap::showState(const QString& name) { stSostTap->setText(name); }
void TfUpTap::stopProgress() { StopValveProgress(); }

void TfUpTap::showPanel(bool shown)
{
    pBazaUpTap->setVisible(shown);
    Label8->setVisible(!shown);
}

void TfUpTap::closeSoon() { tUprTapStop->start(); }

void ShowUpTap(std::uint8_t mode, QWidget* owner)
{
    // The mode has to be stored before the modal loop starts, since tInitTimer reads it there. The
    // window lives on the stack and ends with this call.
    St().ValveWinMode = mode;
    TfUpTap win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
