/*
 * Opens the port while a small frameless window shows its name and speed. The work starts from a
 * short timer and takes one of three ways: the transfer unit's port, the link of the corrector
 * being polled, or the link of the user's settings. The transfer unit way repeats its attempts on
 * a second timer and accepts the dialog itself; the other two try once and start Timer_RS.
 * ShowInitPort prepares the shared state for those two and guards against a second window.
 */
#include "classic/InitPort.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "common/StrUtil.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString PortCaption = QStringLiteral("Номер  COM - порта: ");
const QString SpeedCaption = QStringLiteral("Скорость (бит/сек): ");
const QString AddressCaption = QStringLiteral("Адрес корректрора : ");
constexpr int TransferUnitTries = 5;
constexpr int PortInitPollEvent = 6;

bool pollStepTimerRunning() { return AskHook(LinkHook().PollStepTimerRunning, false); }
} // namespace

// Speed, reply timeout, port name and repeats are all set before the port is opened. Without the
// hook an empty record is used.
bool OpenLinkFromDirRecord()
{
    const PollLinkRecord r = CorrHook().polledLinkRecord ? CorrHook().polledLinkRecord() : PollLinkRecord{};
    PortSetSpeed(StripSpaces(r.speed));
    ReplyTimer().setInterval(SpinValue(r.replyTimeout, 0, 10000));
    PortSetName(r.port.trimmed());
    St().Retries = std::uint8_t(SpinValue(r.repeats, 1, 250));
    return OpenLinkPort(true);
}

TfInitPort::TfInitPort(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fInitPort"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("ИНИНИЦИАЛИЗАЦИЯ ПОРТА"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("ИНИНИЦИАЛИЗАЦИЯ ПОРТА RS-232"), this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    for (QLabel* l : {Label1, Label4, Label2, Label3})
        lay->addWidget(l);
    Timer_Init = WindowTimer(this, 5);
    Timer_RS = WindowCloseTimer(this, 250);
    Timer_StepRSQVU = WindowTimer(this, 1000);
    connect(Timer_Init, &QTimer::timeout, this, &TfInitPort::Timer_InitTimer);
    connect(Timer_StepRSQVU, &QTimer::timeout, this, &TfInitPort::Timer_StepRSQVUTimer);
    Timer_Init->start();
}

void TfInitPort::Timer_InitTimer()
{
    // The timer repeats unless stopped, and the port must be initialised only once.
    Timer_Init->stop();
    ProgramState& st = St();
    const LinkSettings& cfg = LinkCfg();
    if (Corr().InitPortFromCorr) {
        Label4->hide();
        Label2->setText(PortCaption + cfg.ComboBox_RS_USB);
        Label3->setText(SpeedCaption + QStringLiteral("115200"));
        // The first attempt is made at once; success ends the window without any retry timer.
        if (AskHook(CorrHook().openTransferUnitPort, false)) {
            CallHook(CorrHook().startTransferUnitWindow);
            accept();
            return;
        }
        // Counts the timer's attempts only, not the one just made.
        Attempts = 0;
        Timer_StepRSQVU->start();
        return;
    }
    if (pollStepTimerRunning()) {
        st.ModemUsed = AskHook(LinkHook().PolledCorrIsPhone, false);
        const PollLinkRecord r = CorrHook().polledLinkRecord ? CorrHook().polledLinkRecord() : PollLinkRecord{};
        Label4->setText(AddressCaption + QString::number(st.CorAddr));
        Label2->setText(PortCaption + r.port);
        Label3->setText(SpeedCaption + r.speed);
        // A failed opening is logged and stops the poll timers, but the window still goes on to
        // Timer_RS, as it does after success.
        if (!OpenLinkFromDirRecord()) {
            PollLogLine(QStringLiteral("ошибка инициализации порта ") + r.port, true);
            CallHook(CorrHook().logPollEvent, PortInitPollEvent);
            st.PollConnecting = true;
            CallHook(CorrHook().stopPollTimers);
        } else {
            PollLogLine(QStringLiteral("инициализация порта ") + r.port, false);
        }
    } else {
        st.ModemUsed = cfg.CheckBox_ModemYes;
        // A poll leaves its corrector's bus address and its dispatcher-modem
        // state behind; a link of the settings is the user's own.
        st.CorAddr = Corr().CorAddrDefault;
        st.DispModemCall = true;
        Label4->setText(AddressCaption + QString::number(st.CorAddr));
        Label2->setText(PortCaption + cfg.ComboBox_nRS232);
        Label3->setText(SpeedCaption + cfg.ComboBox1);
        OpenLinkFromSettings();
    }
    Timer_RS->start();
}

void TfInitPort::Timer_StepRSQVUTimer()
{
    // Stopped during the attempt and started again only if another one is due, so attempts cannot
    // overlap.
    Timer_StepRSQVU->stop();
    St().ExchAbort = false;
    ++Attempts;
    if (AskHook(CorrHook().openTransferUnitPort, false)) {
        CallHook(CorrHook().startTransferUnitWindow);
        accept();
        return;
    }
    // Attempts has already been raised, so the values 1 to 5 start the timer again and the sixth
    // failure ends in the message: seven attempts with the first one.
    if (Attempts <= TransferUnitTries) {
        Timer_StepRSQVU->start();
        return;
    }
    ErrorBox(QStringLiteral("Ошибка инициализации порта ") + LinkCfg().ComboBox_RS_USB);
    // The transfer unit's window is started after a failure too, once the message has been shown.
    CallHook(CorrHook().startTransferUnitWindow);
    accept();
}

void TfInitPort::keyPressEvent(QKeyEvent* e)
{
    // The window closes by itself once the port is open.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowInitPort()
{
    ProgramState& st = St();
    // Events still run while the dialog is open, so a second request can arrive; it is dropped.
    if (st.PortInitOpen)
        return;
    // Makes Timer_InitTimer take the poll or settings way.
    Corr().InitPortFromCorr = false;
    st.PortInitOpen = true;
    st.TransferUnitRead = false;
    // The old link is closed before the window opens the port anew.
    CloseLinkPort();
    TfInitPort w;
    RunCorrModal(w);
    st.PortInitOpen = false;
    // Asked again after the window, because a failed opening calls stopPollTimers and the poll may
    // have ended by then.
    if (pollStepTimerRunning())
        CallHook(CorrHook().pollPortReinit);
}
