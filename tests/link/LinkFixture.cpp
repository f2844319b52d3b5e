/*
 * Puts the link layer into a known state before each test and clears it afterwards. SetUp ties
 * COM1 to the pseudo-terminal and points the shared hooks at the fixture's counters and vectors.
 * TearDown replaces those hooks, because they capture the fixture and would outlive it. openLink
 * fills in the panel settings and opens the port from them, so it comes after SetUp.
 */
#include "LinkFixture.h"

#include "common/Checksum.h"

#include <QDir>
#include <QFile>

QByteArray GoodReply(const QByteArray& payload)
{
    // The check is taken over the status byte and the payload together, before it is appended
    // itself; an empty payload gives two bytes.
    QByteArray r(1, '\0');
    r += payload;
    r.append(char(ByteChecksum(r)));
    return r;
}

void LinkTest::SetUp()
{
    ASSERT_TRUE(pty.isOpen());
    pty.linkAs(St().ExeDir, 1);
    LinkSettings& cfg = LinkCfg();
    cfg.ComboBox_nRS232 = QStringLiteral("COM1");
    cfg.eTM_WaitWr = QStringLiteral("0");
    cfg.chInitPort = false;
    SetSendDelay(false);

    LinkHooks& h = LinkHook();
    h.LogExchangeError = [this](int code, const QByteArray& r) {
        errors.push_back(code);
        errorReplies.push_back(r);
    };
    h.LogTxFrame = [this](const QByteArray& f) { txFrames.push_back(f); };
    h.LogRxFrame = [this](const QByteArray& f) { rxFrames.push_back(f); };
    h.ShowNoLink = [this](bool shown) { ++(shown ? noLinkShown : noLinkHidden); };
    h.ShowAlarmNotice = [this] { ++alarmNotices; };
    h.StartAlarmRead = [this] { ++alarmReads; };
    h.EndParamDialog = [this] { ++dialogsEnded; };
    Hooks().LockParamFields = [this] { ++fieldsLocked; };
    // The port window opens the port again from the settings.
    h.ShowInitPort = [this] {
        ++portInitWindows;
        OpenLinkFromSettings();
    };
}

void LinkTest::TearDown()
{
    ReplyTimer().stop();
    ParamWriteTimer().stop();
    for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()}) {
        c->close();
        c->setName(QStringLiteral("COM2"));   // as laid out
        c->setBaudRate(9600);
    }
    LinkHook() = LinkHooks{};
    Hooks() = ShellHooks{};
    RxHandler() = RxHandlers{};
}

bool LinkTest::openLink(int readTimeoutMs, int repeats)
{
    LinkCfg().SpinEdit4 = QString::number(readTimeoutMs);
    LinkCfg().SpinEdit1 = QString::number(repeats);
    return OpenLinkFromSettings();
}

bool LinkTest::waitIdle(int ms)
{
    // An idle timer meets the condition at once, so call this after the request has been sent.
    return WaitUntil([] { return !ReplyTimer().isActive() || St().ExchAbort; }, ms);
}

void LinkTest::linkMissing(int n)
{
    QDir().mkpath(folder.path("Ports"));
    ASSERT_TRUE(QFile::link(folder.path("Ports/no-such-device"), folder.path(QString("Ports/COM%1").arg(n))));
}
