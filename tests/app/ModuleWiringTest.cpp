// The program block wires the communication module's own windows: their
// launchers open them, and the receive routing hands the modem log and the
// SIM reports to the window that is open.
#include "AppFixture.h"

#include "link/ContrModForm.h"
#include "link/ReceiveDispatch.h"
#include "link/WrSimPhForm.h"
#include "shell/ProgramState.h"

#include <QTimer>

using ModuleWiring = AppTest;

TEST_F(ModuleWiring, TheLaunchersOpenTheModemControlAndSimWindows)
{
    QStringList shown;
    SetModalRunner([&](QDialog& dlg) {
        shown << dlg.metaObject()->className();
        return 0;
    });
    Launch(QStringLiteral("ShowContrMod"));
    Launch(QStringLiteral("ShowWrSIM_Ph"));
    EXPECT_EQ(shown, (QStringList{"TfContrMod", "TfWrSIM_Ph"}));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ModuleWiring, TheRoutingFeedsTheOpenWindows)
{
    St().RxToModemLog = true;
    {
        TfContrMod monitor;
        ReceiveDispatch(QByteArrayLiteral("\r\n+CSQ: 17,5\r\nOK\r\n"));
        EXPECT_EQ(monitor.scanner().lines(), (QStringList{"+CSQ:17,5", "OK"}));
    }
    St().RxToModemLog = false;

    St().RxToSimWriter = true;
    St().SimReplyWanted = true;
    TfWrSIM_Ph sim;
    ReceiveDispatch(QByteArrayLiteral("\x04sent\xE1"));
    EXPECT_EQ(St().ModRxBuf, QByteArrayLiteral("\x04sent\xE1"));
    EXPECT_TRUE(sim.tRd_RS->isActive());
}
