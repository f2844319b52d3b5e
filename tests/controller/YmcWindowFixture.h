#pragma once
// What the controller window's tests share: the controller tests' program
// folder and line settings, and the controller window opened through its own
// routine under a modal runner that lets the test look at it while it is
// open.  Windows opened over it run until they close by themselves unless
// the test takes them.  On demand the simulated controller answers on COM1.

#include "ControllerFixture.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class TfSornTM_C;
namespace sim {
class ControllerSim;
}

class YmcWindowTest : public ControllerTest {
protected:
    YmcWindowTest();
    ~YmcWindowTest() override;
    void SetUp() override;
    void TearDown() override;

    // Installs the runner: `look` sees the controller window after its start.
    void runOn(const std::function<void(TfSornTM_C&)>& look);
    // Opens the controller window as edition 9 does and closes it after
    // `look` when it is still open; answers whether `look` closed it.
    bool openWindow(const std::function<void(TfSornTM_C&)>& look);
    // Shows a window opened over the controller window until it closes by itself.
    static int runUntilClosed(QDialog& dlg);

    // The simulated controller on COM1, the link set to `repeats` sends.
    sim::ControllerSim& controller(int repeats = 2);
    // Names asked of the launcher.
    QStringList& launched() { return m_line->launched; }

    std::function<int(QDialog&)> other;   // takes the windows opened over it

private:
    std::unique_ptr<ControllerLine> m_line;
    std::unique_ptr<sim::ControllerSim> m_sim;
    bool m_closedByLook = false;
};
