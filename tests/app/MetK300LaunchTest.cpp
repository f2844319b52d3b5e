// The meter-coefficient window as the user reaches it: the corrector
// window's "K-300" item opens it through the one modal runner, showing the
// coefficients of the last parameter read.
#include "AppFixture.h"

#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/MetK300Form.h"
#include "common/NumConv.h"
#include "shell/ProgramState.h"

#include <QAction>

namespace {

using MetK300Launch = AppTest;

TEST_F(MetK300Launch, TheCorrectorWindowsItemOpensTheTableOfTheLastRead)
{
    TMenuCorr* main = startMainWindow();
    QStringList shown;
    QStringList cells;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (auto* w = qobject_cast<TMet_K300*>(&d)) {
            cells = w->cells();
            return int(QDialog::Rejected);
        }
        if (d.objectName() == QLatin1String("Correct")) {
            St().ParWords102[1] = SingleToBytes(0.0625f);
            St().ParWords102[40] = SingleToBytes(1.02f);
            Correct()->action("K3001")->trigger();
        }
        return d.result();
    });
    St().Edition = 0;
    main->noTuningClick();
    SetModalRunner({});
    EXPECT_EQ(shown, (QStringList{"Correct", "Met_K300"}));
    ASSERT_EQ(cells.size(), 36);
    EXPECT_EQ(cells.front(), "0.0625");
    EXPECT_EQ(cells.back(), "1.02");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

} // namespace
