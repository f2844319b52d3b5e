#pragma once
// What the controller window's tests share: a program folder with the
// telemechanics hooks registered, the launches of other windows recorded,
// and the controller window opened through its own routine under a modal
// runner that lets the test look at it while it is open.

#include "support/Support.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class TfSornTM_C;

class YmcWindowTest : public SornTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the runner: `look` sees the controller window after its start;
    // other windows go to `other` (closed at once without it).
    void runOn(const std::function<void(TfSornTM_C&)>& look);
    // Opens the controller window as edition 9 does and closes it after
    // `look` when it is still open; answers whether `look` closed it.
    bool openWindow(const std::function<void(TfSornTM_C&)>& look);

    QStringList launched;                        // names asked of the launcher
    std::function<int(QDialog&)> other;          // windows opened over it

private:
    bool m_closedByLook = false;
};
