/*
 * Sets up the line, short waits and hooks that a measurement window needs, and undoes the parts
 * that could reach into this object once it is gone. A launch by name is recorded and passed to
 * the launcher registered under that name; the modal runner then shows the dialog, lets the test
 * act through onShown and waits for it to close.
 */
#include "TmMeasureLine.h"

#include "support/Support.h"

#include "classic/CorrectHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "telemech/TelemechHooks.h"

#include <QDialog>

TmMeasureLine::TmMeasureLine()
{
    ProgramState& st = St();
    st.Edition = 8;
    st.IsNewCor = true;   // the window showing the unit set it
    st.DispModemCall = true;
    NcLine() = {};
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Tout = QStringLiteral("300");
    cfg.pRSV_Repeat = QStringLiteral("3");
    cfg.cbModem_MB = true;   // no wake-up burst before the repeats
    cfg.eTM_WaitWrNewP = QStringLiteral("0");
    SetSendDelay(true);
    RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
        m_launchers[name] = std::move(l);
    });
    CorrHook().launch = [this](const QString& name, const QVariant& v) {
        launched << name;
        // Looking up an unknown name with operator[] would insert an empty function, and calling
        // that throws.
        if (m_launchers.count(name))
            m_launchers[name](v);
    };
    m_prevRunner = SetModalRunner([this](QDialog& d) {
        run.opened = true;
        d.show();
        if (onShown)
            onShown(static_cast<TfCurMet_TM&>(d));
        // After 15 seconds the wait gives up and closedByItself stays false, so a stuck window
        // fails a test instead of hanging it.
        run.closedByItself = WaitUntil([&d] { return !d.isVisible(); }, 15000);
        return d.result();
    });
}

TmMeasureLine::~TmMeasureLine()
{
    SetModalRunner(m_prevRunner);
    for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
        c->close();
    NcDelays() = {};
    NewCorrReplyTimer().stop();
    RxHandler() = RxHandlers{};
    // The hook captured this object, so it must not outlive it.
    CorrHook().launch = nullptr;
}
