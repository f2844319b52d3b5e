#include "YmcWindowFixture.h"

#include "classic/CorrectHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/PageFile.h"
#include "newcorr/ParamExchange.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "sim/lib/ControllerSim.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/SornTmC.h"
#include "telemech/TelemechHooks.h"

#include <QDir>
#include <QFile>

YmcWindowTest::YmcWindowTest() = default;
YmcWindowTest::~YmcWindowTest() = default;

void YmcWindowTest::SetUp()
{
    ProgramState& st = St();
    st.LanguageIndex = 2;
    st.Edition = 9;
    ParamExch() = {};
    RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
        m_launchers[name] = std::move(l);
    });
    CorrHook().launch = [this](const QString& name, const QVariant& v) {
        launched << name;
        if (m_launchers.count(name))
            m_launchers[name](v);
    };
}

void YmcWindowTest::TearDown()
{
    SetModalRunner({});
    MbReplyTimer().stop();
    MbErrorTimer().stop();
    NewCorrReplyTimer().stop();
    ClosePageFile();
    for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
        c->close();
    m_sim.reset();
    NcDelays() = {};
    ControllerArcSeam() = {};
    RxHandler() = RxHandlers{};
    NcDecoder() = NcDecoderHooks{};
    CorrHook() = CorrectHooks{};
    Hooks().ApplyTmModemOptions = nullptr;
    St().RxToModbusCtrl = false;
}

void YmcWindowTest::runOn(const std::function<void(TfSornTM_C&)>& look)
{
    SetModalRunner([this, look](QDialog& dlg) {
        auto* w = qobject_cast<TfSornTM_C*>(&dlg);
        if (!w) {
            return other ? other(dlg) : runUntilClosed(dlg);
        }
        w->show();
        EXPECT_TRUE(WaitUntil([w] { return !w->tInitYMC->isActive(); }));
        look(*w);
        m_closedByLook = !w->isVisible();
        if (w->isVisible())
            w->done(QDialog::Rejected);
        return w->result();
    });
}

int YmcWindowTest::runUntilClosed(QDialog& dlg)
{
    dlg.show();
    if (!WaitUntil([&dlg] { return !dlg.isVisible(); }, 15000)) {
        ADD_FAILURE() << dlg.objectName().toStdString() << " did not close by itself";
        dlg.reject();
    }
    return dlg.result();
}

bool YmcWindowTest::openWindow(const std::function<void(TfSornTM_C&)>& look)
{
    m_closedByLook = false;
    runOn(look);
    ShowSornTM_C();
    SetModalRunner({});
    return m_closedByLook;
}

sim::ControllerSim& YmcWindowTest::controller(int repeats)
{
    LinkCfg().pRSV_Repeat = QString::number(repeats);
    if (m_sim)
        return *m_sim;
    m_sim = std::make_unique<sim::ControllerSim>();
    QString error;
    EXPECT_TRUE(m_sim->start(&error)) << error.toStdString();
    QDir().mkpath(folder.path(QStringLiteral("Ports")));
    EXPECT_TRUE(QFile::link(m_sim->portPath(), folder.path(QStringLiteral("Ports/COM1"))));
    St().IsNewCor = true;
    St().DispModemCall = true;   // no dispatcher modem on this line
    NcLine() = {};
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Speed = QStringLiteral("9600");
    cfg.pRSV_Tout = QStringLiteral("300");
    cfg.cbModem_MB = true;   // no wake-up burst
    cfg.eTM_WaitWrNewP = QStringLiteral("0");
    SetSendDelay(true);
    return *m_sim;
}
