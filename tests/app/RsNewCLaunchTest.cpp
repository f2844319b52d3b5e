// The exchange window of the newer devices reached as the user reaches it:
// the main window's corrector command, then the corrector window's read menu.

#include "AppFixture.h"

#include "classic/CorrectForm.h"
#include "database/ChargBD.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <QAction>
#include <QToolButton>

using RsNewCLaunch = AppTest;

TEST_F(RsNewCLaunch, TheCorrectorWindowOpensTheExchangeWindowOwnedByTheMainWindow)
{
    TMenuCorr* main = startMainWindow();
    RsNC().NewCListIndex = 3;
    QStringList shown;
    bool maximised = false;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (&d == Correct()) {
            // The main command forgot the kept device row.
            EXPECT_EQ(RsNC().NewCListIndex, -1);
            Correct()->action("newCorr")->trigger();
            Correct()->action("N5")->trigger();
        } else if (auto* w = qobject_cast<TfRS_NewC*>(&d)) {
            maximised = w->windowState().testFlag(Qt::WindowMaximized);
            EXPECT_EQ(RsNewCWindow(), w);
            EXPECT_EQ(w->parentWidget(), main);
        }
        return int(QDialog::Rejected);
    });
    St().Edition = 0;
    main->noTuningClick();
    EXPECT_EQ(shown, (QStringList{"Correct", "fRS_NewC"}));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(RsNewCWindow(), nullptr);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// The polling window's "settings" button starts the selective read of the
// newer devices: the read progress window in its selective mode, with the
// selection the poll task's read items make.
TEST_F(RsNewCLaunch, ThePollingWindowsSettingsButtonOpensTheSelectiveRead)
{
    startMainWindow();
    PtyPair pty;
    pty.linkAs(folder.path(), 1);
    LinkCfg().pRSV_nRS = QStringLiteral("COM1");
    St().ReadItemFlags[2] = 1;
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    TfChargBD* polling = ChargBDWindow();
    ASSERT_NE(polling, nullptr);
    polling->show();
    polling->ToolButton_Tuning->click();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown, QStringList{"fWrRdEEp"});
    EXPECT_EQ(Quiz().SelKind, 1);
    EXPECT_EQ(Quiz().SelReadText, "10100000000000");
}
