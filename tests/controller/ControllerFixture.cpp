/*
 * Builds reply frames and puts the shared controller state into a known condition around each
 * test. The fixture resets the view, hooks and timers, and ControllerLine then adds the line
 * settings, the launchers and the modal runner. ControllerLine's hooks point back into the object,
 * so it has to live through the run and be gone before the fixture's own teardown.
 */
#include "ControllerFixture.h"

#include "support/ModulePeer.h"

#include "classic/CorrectHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/PageFile.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/TelemechHooks.h"

#include <QTimer>

QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QString HexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QByteArray WithCrc(const QByteArray& body) { return body + TestCrc16(body); }

QByteArray ReadReply(std::uint8_t function, const QByteArray& data, std::uint8_t address)
{
    QByteArray b;
    // The byte count is a single byte, so the data may hold at most 255 bytes.
    b.append(char(address)).append(char(function)).append(char(data.size())).append(data);
    return WithCrc(b);
}

QByteArray HoldingReply(const QByteArray& value, std::uint8_t address)
{
    // The four leading bytes are part of the count: a two-byte value gives a count of 6.
    return ReadReply(3, Hex("00 00 00 00") + value, address);
}

void ControllerTest::SetUp()
{
    ProgramState& st = St();
    st.LanguageIndex = 2;
    st.Edition = 9;
    st.IsNewCor = true;
    st.DispModemCall = true;   // no dispatcher modem on this line
    ResetControllerView();
    ParamExch() = {};
    RegisterTelemechHooks();
}

void ControllerTest::TearDown()
{
    MbReplyTimer().stop();
    MbErrorTimer().stop();
    NewCorrReplyTimer().stop();
    ClosePageFile();
    RxHandler() = RxHandlers{};
    YmcHook() = ControllerViewHooks{};
    MbStepHook() = MbStepHooks{};
    ResetControllerView();
    St().RxToModbusCtrl = false;
}

ControllerLine::ControllerLine(int repeats)
{
    NcLine() = {};
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Speed = QStringLiteral("9600");
    cfg.pRSV_Tout = QStringLiteral("300");
    cfg.pRSV_Repeat = QString::number(repeats);
    cfg.cbModem_MB = true;   // no wake-up burst
    cfg.eTM_WaitWrNewP = QStringLiteral("0");
    // Registers the hooks again, this time with a registrar that keeps each launcher by name for
    // the launch hook below.
    SetSendDelay(true);
    RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
        m_launchers[name] = std::move(l);
    });
    // A name without a kept launcher is only logged.
    CorrHook().launch = [this](const QString& name, const QVariant& v) {
        launched << name;
        if (m_launchers.count(name))
            m_launchers[name](v);
    };
    m_prevRunner = SetModalRunner([this](QDialog& d) {
        ++run.opened;
        d.show();
        if (onShown)
            onShown(d);
        // After 15 seconds the runner gives up and returns anyway, so a stuck window shows as
        // closedByItself staying behind opened.
        if (WaitUntil([&d] { return !d.isVisible(); }, 15000))
            ++run.closedByItself;
        return d.result();
    });
}

ControllerLine::~ControllerLine()
{
    SetModalRunner(m_prevRunner);
    for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
        c->close();
    NcDelays() = {};
    CorrHook().launch = nullptr;
}
