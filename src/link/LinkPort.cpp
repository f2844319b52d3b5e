/*
 * Opens, closes and reinitialises the serial link from the stored link settings. Opening first
 * clears ExchAbort and sets it again if the port is missing or does not open; CloseLinkPort reads
 * the same flag to decide whether to touch the port. The getters for the newer line share one
 * test, onGprsLink, so port, speed, time-out and repeats come from the same group of settings.
 */
#include "link/LinkPort.h"

#include "common/PortPresence.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkTexts.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"

#include <QTimer>
#include <algorithm>

namespace {
constexpr int kCableReadTimeoutMs = 700;

void showWorkPort(const QString& text)
{
    if (St().Edition == 1)
        CallHook(LinkHook().ShowWorkPort, text);
}

bool openFailed(bool showError, const QString& name)
{
    St().ExchAbort = true;
    if (showError)
        ReportError(LinkText(LinkMsg::PortInitError) + name);
    return false;
}

// The clamp works in 64 bits before the cast, so "3000000000" becomes 2147483647 instead of
// wrapping, and "-5" becomes 0.
int msText(const QString& text) { return int(std::clamp<qint64>(StrToInt64Def0(text), 0, 0x7FFFFFFF)); }

// The newer-device getters read the CSD-GPRS panel on a GPRS modem link.
bool onGprsLink() { return LinkCfg().CheckBox_ModemYes && St().GprsLink; }
} // namespace

bool OpenLinkPort(bool showError)
{
    ProgramState& st = St();
    st.ExchAbort = false;
    const QString name = PortGetName();
    // A missing port is a failure like any other: the exchange must not go on
    // as if it were open.
    if (!TestComPort(name))
        return openFailed(showError, name);
    // A port that is already open is kept as it is: this path returns before DTR and RTS are
    // touched.
    if (PortIsOpen()) {
        showWorkPort(name);
        return true;
    }
    if (!PortOpen())
        return openFailed(showError, name);
    showWorkPort(name);
    // Both control lines are lowered for a direct cable. With a modem they are left alone, since
    // many modems hang up when DTR drops.
    if (!st.ModemUsed) {
        PortSetDtr(false);
        PortSetRts(false);
    }
    return true;
}

bool OpenLinkFromSettings()
{
    const LinkSettings& cfg = LinkCfg();
    St().Retries = std::uint8_t(SpinValue(cfg.SpinEdit1, 1, 250));
    PortSetSpeed(StripSpaces(cfg.ComboBox1));
    ReplyTimer().setInterval(SpinValue(cfg.SpinEdit4, 0, 10000));
    // Must come before OpenLinkPort, which takes the name back through PortGetName.
    PortSetName(cfg.ComboBox_nRS232);
    return OpenLinkPort(true);
}

void CloseLinkPort()
{
    if (St().ExchAbort)
        return;
    if (TestComPort(GetLinkPortName()) && PortIsOpen()) {
        showWorkPort(QStringLiteral("--"));
        PortClose();
    }
}

void ReinitPortModal()
{
    PortClose();
    CallHook(LinkHook().ShowInitPort);
}

void ResetPortAfterFailure()
{
    // While a poll runs, the polled corrector decides whether the line is a phone, with false as
    // the fallback answer; otherwise the modem box of the settings decides. A phone line is not
    // reinitialised here.
    if (St().PollRegime != 0) {
        if (!AskHook(LinkHook().PolledCorrIsPhone, false))
            ReinitPortModal();
    } else if (!LinkCfg().CheckBox_ModemYes) {
        ReinitPortModal();
    }
}

bool ResetPortOnFailure() { return LinkCfg().chInitPort; }

QString GetLinkPortName()
{
    return St().IsNewCor ? GetNewCorrPortName() : LinkCfg().ComboBox_nRS232;
}

QString GetNewCorrPortName() { return onGprsLink() ? LinkCfg().cbNameRS_GPRS : LinkCfg().pRSV_nRS; }

QString GetNewCorrSpeed() { return onGprsLink() ? LinkCfg().cbSpeedGPRS : LinkCfg().pRSV_Speed; }

int GetNewCorrTimeout() { return msText(onGprsLink() ? LinkCfg().seToutRd : LinkCfg().pRSV_Tout); }

int GetNewCorrRepeats() { return msText(onGprsLink() ? LinkCfg().seRepeatGPRS : LinkCfg().pRSV_Repeat); }

int GetNewCorrReadTimeout()
{
    const int t = GetNewCorrTimeout();
    // Without cbModem_MB the read time-out is capped: a setting of 2000 gives 700, while 300 stays
    // 300.
    return LinkCfg().cbModem_MB ? t : std::min(t, kCableReadTimeoutMs);
}

void DetectGprsLink(const QString& bookLine)
{
    const int at = bookLine.indexOf(QStringLiteral("//"));
    bool gprs = false;
    if (at >= 0) {
        QString comment = bookLine.mid(at + 2);
        while (comment.startsWith(u' '))
            comment.remove(0, 1);
        gprs = comment.startsWith(QStringLiteral("$G"));
    }
    // Edition 3 counts as GPRS whatever the line holds, even when it is empty or has no comment.
    St().GprsLink = gprs || St().Edition == 3;
}

QStringList NewCorrSpeedList() { return NewCorrSpeedItems(ActivePort().kind()); }

void EnumComPorts(int target)
{
    const QStringList names = PresentComPorts();
    if (!names.isEmpty())
        CallHook(LinkHook().AppendPortNames, target, names);
}

quint16 BreakTimeTicks()
{
    return quint16(std::clamp<qint64>(StrToInt64Def0(LinkCfg().Edit_Break), 0, 0xFFFF));
}

void SetSendDelay(bool newProtocol)
{
    const LinkSettings& cfg = LinkCfg();
    St().SendPauseMs =
        quint16(std::clamp<qint64>(StrToInt64Def0(newProtocol ? cfg.eTM_WaitWrNewP : cfg.eTM_WaitWr), 0, 0xFFFF));
}
