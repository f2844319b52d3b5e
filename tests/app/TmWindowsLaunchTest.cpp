// The telemechanics state window and the household alarm-code legend as the
// program opens them: by their launchers, through the one modal runner, and
// the legend also from the report window's item in edition 3.
#include "AppFixture.h"

#include "app/Launchers.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <QDialog>

using TmWindowsLaunch = AppTest;

TEST_F(TmWindowsLaunch, TheLaunchersOpenTheirWindows)
{
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    Launch(QStringLiteral("ShowSostYTM"));
    Launch(QStringLiteral("ShowHhs_DGF"));
    St().Edition = 3;
    RunSeam(QStringLiteral("ShowAlarmCodes"));
    SetModalRunner({});
    EXPECT_EQ(shown, (QStringList{"fSostYTM", "fHhs_DGF", "fHhs_DGF"}));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
