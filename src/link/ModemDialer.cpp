/*
 * Runs a hand-started modem call from a phone-book line to a connected link. connectCall checks
 * the port and starts a short timer, startModem sends the initialisation string, dial sends the
 * number, and onAnswer reads RxBuf until a result code appears. A shared pointer to the open
 * dialog lets OnManualModemAnswer deliver the replies. The connected state is kept in St(), so it
 * outlasts the dialog.
 */
#include "link/ModemDialer.h"

#include "common/PortPresence.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModemAnswer.h"
#include "link/ModemLine.h"
#include "link/ModemTexts.h"
#include "link/NewCorLine.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QPointer>

QString PhoneNumberOf(const QString& bookLine)
{
    const qsizetype at = bookLine.indexOf(QStringLiteral("//"));
    return StripSpaces(at < 0 ? bookLine : bookLine.left(at));
}

QStringList LoadPhoneBook()
{
    const QString path = ProgramPath(PhoneBookFile);
    if (!QFileInfo::exists(path)) {
        WriteTextLines(path, {ModemText(ModemMsg::PhoneBookTitle)});
        return {};
    }
    QStringList dialable;
    // A line with nothing but a comment has no number and is left out. The kept lines retain their
    // comment, which DetectGprsLink needs later.
    for (const QString& line : ReadTextLines(path).value_or(QStringList{}))
        if (!PhoneNumberOf(line).isEmpty())
            dialable << line;
    return dialable;
}

QString ConnectTimeText(int seconds)
{
    // Seconds are padded to two digits: 65 gives "1" and "05", each followed by its unit.
    const QString secs = QString::number(seconds % 60).rightJustified(2, u'0') +
                         Tx(ModemDlgTexts, ModemDlgTextRow::Seconds);
    if (seconds < 60)
        return secs;
    return QString::number(seconds / 60) + Tx(ModemDlgTexts, ModemDlgTextRow::Minutes) + secs;
}

namespace {
// A QPointer turns null when its dialog is destroyed, so it does not dangle.
QPointer<ModemDialer> g_open;

// Indexed by the answer code. Codes 0 and 1 have their own paths in onAnswer, which is why their
// places are empty.
const char* const kAnswerWords[] = {"", "", "OK", "RING", "NO CARRIER", "ERROR", "NO DIALTONE", "BUSY"};

void portOpenError(const QString& name) { ErrorBox(ModemText(ModemMsg::PortOpenError) + name); }

QString hangUpCommand() { return QStringLiteral("ATH0"); }
} // namespace

ModemDialer::ModemDialer(QObject* parent) : QObject(parent)
{
    Timer_StarMod.setSingleShot(true);
    Timer_StarMod.setInterval(150);
    connect(&Timer_StarMod, &QTimer::timeout, this, &ModemDialer::startModem);
    tStepConn.setInterval(1000);
    connect(&tStepConn, &QTimer::timeout, this, &ModemDialer::stepConnect);
}

ModemDialer::~ModemDialer() { close(); }

void ModemDialer::close()
{
    // A dialog that is no longer the current one must not switch off the routing for the one
    // opened after it.
    if (g_open == this) {
        g_open = nullptr;
        St().RxToDispModem = false;
    }
}

ModemDialer* ModemDialer::current() { return g_open; }

void ModemDialer::open()
{
    g_open = this;
    St().RxToDispModem = true;
    m_lines = LoadPhoneBook();
    emit changed();
}

void ModemDialer::setChosenLine(const QString& line) { m_chosen = line; }

void ModemDialer::setAnswer(const QString& text)
{
    m_answer = text;
    emit changed();
}

void ModemDialer::connectCall()
{
    setAnswer(QString());
    if (AskHook(LinkHook().PollStepTimerRunning, false)) {
        ErrorBox(Tx(ModemDlgTexts, ModemDlgTextRow::PortBusy));
        return;
    }
    const QString port = GetLinkPortName();
    if (!TestComPort(port)) {
        portOpenError(port);
        return;
    }
    DetectGprsLink(m_chosen);
    if (St().IsNewCor)
        OpenCorrLine();
    else
        ReinitPortModal();
    // startModem follows after the 150 ms of the one-shot timer, provided ExchAbort is clear at
    // this point.
    if (!St().ExchAbort)
        Timer_StarMod.start();
}

void ModemDialer::startModem()
{
    Timer_StarMod.stop();
    if (m_chosen.isEmpty()) {
        MsgBox(Tx(ModemDlgTexts, ModemDlgTextRow::NoTelephone), QString(), MsgIcon::Warning);
        return;
    }
    const QString init = StripSpaces(LinkCfg().Edit_InitMod);
    if (init.isEmpty())
        return;
    m_seconds = 0;
    m_connectShown = true;
    tStepConn.start();
    // This field receives the chosen phone-book line, not the initialisation command; onAnswer
    // quotes it in the connected message.
    St().ModemInitStr = m_chosen;
    setAnswer(QString());
    SendModemCommand(init, true);
    CorrModemTimer().Timer_InitModem.start();
}

void ModemDialer::dial()
{
    const QString dial = QStringLiteral("ATDP") + PhoneNumberOf(m_chosen);
    // Stored before sending, so that the parsers can remove the echo of this command from the
    // answer.
    ModemLine().DialString = ToCp1251(dial);
    SendModemCommand(dial, true);
}

void ModemDialer::stepConnect()
{
    m_seconds += 1;
    if (St().ExchAbort) {
        // Stopped before the box is shown, so that no further tick can run and raise a second one.
        stopConnectTimer();
        ErrorBox(ComPortErrorText());
        return;
    }
    emit changed();
}

void ModemDialer::stopConnectTimer()
{
    m_connectShown = false;
    tStepConn.stop();
    m_seconds = 0;
    emit changed();
}

void ModemDialer::stopCall()
{
    setAnswer(QString());
    const QString port = GetLinkPortName();
    if (!TestComPort(port)) {
        portOpenError(port);
        return;
    }
    stopConnectTimer();
    SendModemCommand(hangUpCommand(), true);
}

void ModemDialer::exitDialog()
{
    // The flag is set while a call is being attempted. onAnswer clears it on a connection or a
    // failure, so leaving the dialog then sends no hang-up and an established call survives.
    if (m_connectShown) {
        stopConnectTimer();
        SendModemCommand(hangUpCommand(), true);
    }
    emit closeRequested();
}

void ModemDialer::onAnswer()
{
    ProgramState& st = St();
    const QByteArray& dialString = ModemLine().DialString;
    int code = ParseModemReply(st.RxBuf, dialString);
    if (code == 0)
        code = ParseModemDigit(st.RxBuf, dialString);
    // RxBuf is kept here, so bytes that arrive later can complete the word.
    if (code == 0)
        return;   // an answer still arriving
    st.RxBuf.clear();
    if (code != 1) {
        setAnswer(QString::fromLatin1(kAnswerWords[code]));
        // OK and RING are progress reports and leave the count running; codes 4 to 7 end the
        // attempt.
        if (code >= 4)
            stopConnectTimer();
        return;
    }
    stopConnectTimer();
    CallHook(ModemHook().ShowHangupItem);
    st.ModemLinked = true;
    const QString text = Tx(ModemDlgTexts, ModemDlgTextRow::Connected) + st.ModemInitStr + u'"';
    CallHook(ModemHook().ShowModemConnected, text);
    if (st.NewCWinOpen)
        CallHook(ModemHook().NewCShowConnected, text);
    // The hang-up count is loaded before the idle timer starts, so the timer begins with a fresh
    // value.
    st.ModemHangupTicks = BreakTimeTicks();
    ModemIdleTimer().start();
    emit closeRequested();
}

void OnManualModemAnswer()
{
    if (ModemDialer* d = ModemDialer::current())
        d->onAnswer();
}
