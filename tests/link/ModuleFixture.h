#pragma once
// The newer-device line on COM1 (a pseudo-terminal) with short waits, the
// module's answers routed to its collector, repeats 3.

#include "LinkFixture.h"

#include "link/ModuleFrame.h"
#include "link/NewCorLine.h"

class ModuleLineTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        LinkSettings& cfg = LinkCfg();
        cfg.pRSV_nRS = QStringLiteral("COM1");
        cfg.pRSV_Repeat = QStringLiteral("3");
        cfg.eTM_WaitWrNewP = QStringLiteral("0");
        SetSendDelay(true);
        NcDelays() = {.wakeUpWait = 5, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
        NcLine() = {};
        InstallModuleHandlers();
    }
    void TearDown() override
    {
        ModResendTimer().stop();
        NewCorrReplyTimer().stop();
        NcDelays() = {};
        NcLine() = {};
        ModHook() = {};
        LinkTest::TearDown();
    }
};
