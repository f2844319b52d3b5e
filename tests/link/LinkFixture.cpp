#include "LinkFixture.h"

#include "common/Checksum.h"

#include <QDir>
#include <QFile>

QByteArray GoodReply(const QByteArray& payload)
{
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

    LinkHooks& h = linkHooks();
    h.logExchangeError = [this](int code, const QByteArray& r) {
        errors.push_back(code);
        errorReplies.push_back(r);
    };
    h.logTxFrame = [this](const QByteArray& f) { txFrames.push_back(f); };
    h.logRxFrame = [this](const QByteArray& f) { rxFrames.push_back(f); };
    h.showNoLink = [this](bool shown) { ++(shown ? noLinkShown : noLinkHidden); };
    h.showAlarmNotice = [this] { ++alarmNotices; };
    h.startAlarmRead = [this] { ++alarmReads; };
    h.endParamDialog = [this] { ++dialogsEnded; };
    h.lockParamFields = [this] { ++fieldsLocked; };
    // The port window opens the port again from the settings.
    h.runPortInitWindow = [this] {
        ++portInitWindows;
        OpenLinkFromSettings();
    };
}

void LinkTest::TearDown()
{
    ReplyTimer().stop();
    ParamWriteTimer().stop();
    XComm_SpCab().close();
    BComPort_Corr().close();
    linkHooks() = LinkHooks{};
    rxHandlers() = RxHandlers{};
}

bool LinkTest::openLink(int readTimeoutMs, int repeats)
{
    LinkCfg().SpinEdit4 = QString::number(readTimeoutMs);
    LinkCfg().SpinEdit1 = QString::number(repeats);
    return OpenLinkFromSettings();
}

bool LinkTest::waitIdle(int ms)
{
    return WaitUntil([] { return !ReplyTimer().isActive() || St().ExchAbort; }, ms);
}

void LinkTest::linkMissing(int n)
{
    QDir().mkpath(folder.path("Ports"));
    ASSERT_TRUE(QFile::link(folder.path("Ports/no-such-device"), folder.path(QString("Ports/COM%1").arg(n))));
}
