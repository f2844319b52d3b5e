/*
 * Opens the controller window through its own routine while a modal runner stands in for the user.
 * The runner shows the window, waits for its start timer to stop and hands it to the test's
 * callback; a window still open after that is closed as rejected, so the routine can return. Other
 * dialogs go to `other` when the test set it, else they must close by themselves.
 */
#include "YmcWindowFixture.h"

#include "classic/CorrectHooks.h"
#include "newcorr/NcDecoders.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ShellHooks.h"
#include "sim/lib/ControllerSim.h"
#include "telemech/SornTmC.h"

#include <QDir>
#include <QFile>

YmcWindowTest::YmcWindowTest() = default;
YmcWindowTest::~YmcWindowTest() = default;

void YmcWindowTest::SetUp()
{
    ControllerTest::SetUp();
    m_line = std::make_unique<ControllerLine>(2);
}

void YmcWindowTest::TearDown()
{
    SetModalRunner({});
    m_line.reset();
    m_sim.reset();
    NcDecoder() = NcDecoderHooks{};
    CorrHook() = CorrectHooks{};
    Hooks().ApplyTmModemOptions = nullptr;
    ControllerTest::TearDown();
}

void YmcWindowTest::runOn(const std::function<void(TfSornTM_C&)>& look)
{
    SetModalRunner([this, look](QDialog& dlg) {
        auto* w = qobject_cast<TfSornTM_C*>(&dlg);
        if (!w)
            return other ? other(dlg) : runUntilClosed(dlg);
        w->show();
        EXPECT_TRUE(WaitUntil([w] { return !w->tInitYMC->isActive(); }));
        look(*w);
        // Noted before the done() below, which hides the window too and would make the answer true
        // either way.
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
        // Ends the dialog after the failure is recorded, so the code that opened it can go on.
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
    // A later call changes the repeat count alone; simulator and port link stay.
    if (m_sim)
        return *m_sim;
    m_sim = std::make_unique<sim::ControllerSim>();
    QString error;
    EXPECT_TRUE(m_sim->start(&error)) << error.toStdString();
    QDir().mkpath(folder.path(QStringLiteral("Ports")));
    EXPECT_TRUE(QFile::link(m_sim->portPath(), folder.path(QStringLiteral("Ports/COM1"))));
    return *m_sim;
}
