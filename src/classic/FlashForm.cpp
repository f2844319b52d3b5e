/*
 * Tests the memory of the transfer unit on the printer port by writing counter patterns page by
 * page and comparing what is read back. ToggleFlashTest opens the port, builds the bus object and
 * enters run(), which loops until m_running drops. A turn of the loop waits, then VerifyTestPage
 * judges the page written before and writes the next one or repeats it. m_chip, m_address and
 * m_writePage describe that outstanding page and must change together. Stop, closing the dialog, a
 * final error and success end the loop by clearing m_running.
 */
#include "classic/FlashForm.h"

#include "classic/CorrectHooks.h"
#include "classic/LptBus.h"
#include "classic/Qvu16Proto.h"
#include "classic/QvuImage.h"
#include "common/Clock.h"
#include "common/Wait.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
QString aux(int row) { return Tx(CorrAuxTexts, row); }

constexpr int kProbeChip = 3;
constexpr int kProbeAddress = 0x7F00;
constexpr std::uint16_t kProbePattern = 6996;
constexpr int kPages = kQvuChips * kQvuChipBytes / kQvuPageBytes;   // 2048
constexpr int kMaxRetries = 3;

void setButton(QPushButton* b, bool running)
{
    b->setText(aux(running ? CorrAuxRow::Stop : CorrAuxRow::Start));
    b->setStyleSheet(running ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}
} // namespace

QByteArray FillTestPattern(std::uint16_t& counter)
{
    QByteArray page;
    page.reserve(kQvuPageBytes);
    // Starting at 6996 (0x1B54) the page begins 1B 54 1B 55, and the counter is left at 7028,
    // ready for the next page.
    for (int i = 0; i < kQvuPageBytes / 2; ++i, ++counter) {
        page.append(char(counter >> 8));
        page.append(char(counter & 0xFF));
    }
    return page;
}

TFlash::TFlash(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(aux(CorrAuxRow::FlashCaption));
    auto* g = new QGridLayout(this);
    Warn1 = new QLabel(aux(CorrAuxRow::FlashWarn1), this);
    Warn2 = new QLabel(aux(CorrAuxRow::FlashWarn2), this);
    for (QLabel* l : {Warn1, Warn2})
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    g->addWidget(Warn1, 0, 0, 1, 3);
    g->addWidget(Warn2, 1, 0, 1, 3);
    Gauge1 = new QProgressBar(this);
    Gauge1->setRange(0, kPages);
    Gauge1->setValue(0);
    g->addWidget(Gauge1, 2, 0, 1, 3);
    g->addWidget(new QLabel(aux(CorrAuxRow::ChannelFails), this), 3, 0);
    ChannelFails = new QLabel(QStringLiteral("0"), this);
    g->addWidget(ChannelFails, 3, 1);
    g->addWidget(new QLabel(aux(CorrAuxRow::WriteFails), this), 4, 0);
    WriteFails = new QLabel(QStringLiteral("0"), this);
    g->addWidget(WriteFails, 4, 1);
    g->addWidget(new QLabel(aux(CorrAuxRow::TestTime), this), 5, 0);
    TestTime = new QLabel(this);
    g->addWidget(TestTime, 5, 1);
    g->addWidget(new QLabel(aux(CorrAuxRow::WriteTimeout), this), 6, 0);
    WriteTimeout = new QSpinBox(this);
    WriteTimeout->setRange(0, 250);
    WriteTimeout->setValue(5);
    g->addWidget(WriteTimeout, 6, 1);
    StartButton = new QPushButton(this);
    setButton(StartButton, false);
    CancelButton = new QPushButton(aux(CorrAuxRow::Cancel), this);
    g->addWidget(StartButton, 7, 0);
    g->addWidget(CancelButton, 7, 2);
    for (QPushButton* b : {StartButton, CancelButton}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    connect(StartButton, &QPushButton::clicked, this, &TFlash::ToggleFlashTest);
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFlash::showElapsed);
}

TFlash::~TFlash() = default;

// Takes Enter and Esc from the two buttons before they see them, so Enter toggles the test even
// while the cancel button has the focus.
bool TFlash::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ToggleFlashTest();
            return true;
        }
        if (key == Qt::Key_Escape) {
            done(QDialog::Rejected);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFlash::done(int r)
{
    // Cancel and Esc come through here; the flag has to fall because run() may still be looping
    // underneath the dialog.
    m_running = false;
    Timer1->stop();
    QDialog::done(r);
}

void TFlash::showElapsed()
{
    const int secs = m_start.secsTo(NowTime());
    TestTime->setText(QStringLiteral("%1:%2").arg(secs / 60, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0')));
}

void TFlash::ToggleFlashTest()
{
    Gauge1->setValue(0);
    m_channelFails = m_writeFails = 0;
    ChannelFails->setText(QStringLiteral("0"));
    WriteFails->setText(QStringLiteral("0"));
    // A press while running just lowers the flag, and run() leaves its loop when it next looks at
    // it. The counters above are zeroed on a stop as well as on a start.
    if (m_running) {
        m_running = false;
        setButton(StartButton, false);
        Timer1->stop();
        return;
    }
    BytePort* port = OpenQvuBytePort();
    if (!port) {
        ErrorBox(LptMissingText());
        return;
    }
    m_bus = std::make_unique<LptBus>(*port, St().LptBitDelay, St().LptAckDelay);
    run();
}

void TFlash::writePage() { m_bus->QvuWritePage(m_chip, m_address, m_writePage); }

void TFlash::stop(const QString& message, bool error)
{
    m_running = false;
    Timer1->stop();
    setButton(StartButton, false);
    if (error)
        ErrorBox(message);
    else
        MsgBox(message, QString(), MsgIcon::Information);
}

void TFlash::writeError()
{
    // Chip 1, address 0x40 gives (0x8000 + 0x40) / 64 = page 513.
    stop(aux(CorrAuxRow::WriteError) + QString::number(FlashPageIndex(m_chip, m_address)), true);
}

void TFlash::run()
{
    m_retries = 0;
    m_running = true;
    setButton(StartButton, true);
    m_bus->LptPowerCycle();
    m_start = NowTime();
    TestTime->setText(QStringLiteral("00:00"));

    m_pattern = kProbePattern;
    // The probe uses up 32 counter values, so chip 0's first page starts at 7028.
    m_writePage = FillTestPattern(m_pattern);
    m_chip = kProbeChip;
    m_address = kProbeAddress;
    writePage();
    if (!m_bus->LptAckSeen) {
        m_address = 0;   // the message names chip 3's first page
        writeError();
        return;
    }
    // The unit finishes the probe's internal write before the first page.
    DelayMs(ReadQvuUnitSettings().settleMs);
    // Restarted so that the elapsed time leaves out the probe and its settling.
    m_start = NowTime();
    m_chip = 0;
    m_address = 0;
    m_writePage = FillTestPattern(m_pattern);
    writePage();
    // The spin box admits 0, which is raised to 1 here. The loop reads the box again on every
    // turn, so a changed value works from the next wait on.
    if (WriteTimeout->value() == 0)
        WriteTimeout->setValue(1);
    Timer1->start();
    DelayMs(WriteTimeout->value());
    while (m_running) {
        DelayMs(WriteTimeout->value());
        // A stop or a close during the wait clears m_running; going on would verify a page after
        // the test has ended.
        if (!m_running)
            break;
        // Repeated pages move the bar too, hence the cap at the maximum.
        Gauge1->setValue(qMin(Gauge1->maximum(), Gauge1->value() + 1));
        VerifyTestPage();
    }
}

// m_retries is shared by both kinds of failure and counts those in a row on the current page. The
// check is > 3, so four rewrites are made and the fifth failure in a row ends the test. The two
// failure counts on show run on over the whole test.
void TFlash::VerifyTestPage()
{
    if (!m_bus->LptAckSeen) {
        ChannelFails->setText(QString::number(++m_channelFails));
        if (m_retries > kMaxRetries) {
            stop(aux(CorrAuxRow::ExchangeError), true);
            return;
        }
        m_bus->LptPowerCycle();
        ++m_retries;
        writePage();
        return;
    }
    const QByteArray back = m_bus->QvuReadPage(m_chip, m_address);
    if (back != m_writePage) {
        WriteFails->setText(QString::number(++m_writeFails));
        if (m_retries > kMaxRetries) {
            writeError();
            return;
        }
        m_bus->LptPowerCycle();
        ++m_retries;
        writePage();
        return;
    }
    m_retries = 0;
    m_address += kQvuPageBytes;
    if (m_address < kQvuChipBytes) {
        m_writePage = FillTestPattern(m_pattern);
        writePage();
        return;
    }
    // Chips 1 to 3 start their pattern at 0. A chip has 512 pages of 32 words, 16384 values, so
    // the 16-bit counter does not wrap within it.
    m_pattern = 0;
    m_address = 0;
    if (m_chip < kQvuChips - 1) {
        ++m_chip;
        m_writePage = FillTestPattern(m_pattern);
        writePage();
        // The first page of a new chip gets no retries: without an acknowledge the test ends at
        // once, naming page 512, 1024 or 1536.
        if (!m_bus->LptAckSeen)
            writeError();
        return;
    }
    Timer1->stop();
    stop(aux(CorrAuxRow::TestOk), false);
    Gauge1->setValue(0);
}

void ShowFlash(QWidget* owner)
{
    St().TransferUnitRead = true;
    TFlash w(owner);
    RunCorrModal(w);
    // The port stays open across stops and restarts of the test and is closed once the dialog has
    // returned.
    CloseQvuBytePort();
}
