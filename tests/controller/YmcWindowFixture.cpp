#include "YmcWindowFixture.h"

#include "classic/CorrectHooks.h"
#include "newcorr/NcDecoders.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "telemech/SornTmC.h"
#include "telemech/TelemechHooks.h"

void YmcWindowTest::SetUp()
{
    St().LanguageIndex = 2;
    RegisterTelemechHooks();
    CorrHook().launch = [this](const QString& name, const QVariant&) { launched << name; };
}

void YmcWindowTest::TearDown()
{
    SetModalRunner({});
    ControllerArcSeam() = {};
    NcDecoder() = NcDecoderHooks{};
    CorrHook() = CorrectHooks{};
    Hooks().ApplyTmModemOptions = nullptr;
}

void YmcWindowTest::runOn(const std::function<void(TfSornTM_C&)>& look)
{
    SetModalRunner([this, look](QDialog& dlg) {
        auto* w = qobject_cast<TfSornTM_C*>(&dlg);
        if (!w) {
            if (other)
                return other(dlg);
            return int(QDialog::Rejected);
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

bool YmcWindowTest::openWindow(const std::function<void(TfSornTM_C&)>& look)
{
    m_closedByLook = false;
    runOn(look);
    ShowSornTM_C();
    SetModalRunner({});
    return m_closedByLook;
}
