// The exchange window of the newer devices reached as the user reaches it:
// the main window's corrector command, then the corrector window's read menu.

#include "AppFixture.h"

#include "classic/CorrectForm.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"

#include <QAction>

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
