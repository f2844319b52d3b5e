// The controller's step window and its state-bit legend as the program opens
// them: by their launchers, through the one modal runner.
#include "AppFixture.h"

#include "app/Launchers.h"

#include <QDialog>

using ControllerLaunch = AppTest;

TEST_F(ControllerLaunch, TheLaunchersOpenTheirWindows)
{
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    Launch(QStringLiteral("ShowStepSornM"));
    Launch(QStringLiteral("ShowSost_YMC"));
    SetModalRunner({});
    EXPECT_EQ(shown, (QStringList{"fStepSornM", "fSost_YMC"}));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
