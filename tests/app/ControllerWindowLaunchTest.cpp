// The controller windows as the program opens them: by their launchers, and
// in edition 9 the corrector command, which opens the controller window in
// place of the corrector window; closing it ends the program.
#include "AppFixture.h"

#include "app/Launchers.h"
#include "shell/ProgramState.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

using ControllerWindowLaunch = AppTest;

namespace {
// Counts the close events a window gets.
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            ++closes;
        return false;
    }
};
} // namespace

TEST_F(ControllerWindowLaunch, TheLaunchersOpenTheirWindows)
{
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    Launch(QStringLiteral("ShowSornTM_C"));
    Launch(QStringLiteral("ShowPPar_YMC"));
    SetModalRunner({});
    EXPECT_EQ(shown, (QStringList{"fSornTM_C", "fPPar_YMC"}));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(ControllerWindowLaunch, EditionNineOpensTheControllerWindowAndClosingItEndsTheProgram)
{
    TMenuCorr* main = startMainWindow();
    CloseCounter counter;
    main->installEventFilter(&counter);
    St().Edition = 9;
    QStringList shown;
    bool correctorHidden = false;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (d.objectName() == QStringLiteral("fSornTM_C")) {
            d.show();
            WaitUntil([&d] { return d.isVisible(); });
            // The user closes it with its menu's exit.
            QTimer::singleShot(0, &d, [&d] { d.close(); });
            WaitUntil([&d] { return !d.isVisible(); });
            return d.result();
        }
        // The corrector window: it stays hidden and hands over on its first tick.
        correctorHidden = !d.isVisible();
        WaitUntil([&] { return counter.closes > 0; });
        return d.result();
    });
    main->noTuningClick();
    SetModalRunner({});
    EXPECT_EQ(shown, (QStringList{"Correct", "fSornTM_C"}));
    EXPECT_TRUE(correctorHidden);
    EXPECT_EQ(counter.closes, 1);
}
