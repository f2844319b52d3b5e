// Commands of the corrector window and the tables window whose windows are
// still to come say so through the launcher registry, as the main window's
// do, and change nothing before that.
#include "AppFixture.h"

#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "database/BDzept.h"
#include "database/DbFixture.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbTables.h"

#include <QFileDialog>
#include <QTest>
#include <QToolButton>

namespace {

using WindowsToCome = AppTest;

// The old copy opens through the page-file opener now: its dialog shows, and
// a cancelled one leaves the corrector window as it was.
TEST_F(WindowsToCome, OpeningAnOldCopyShowsItsDialogAndACancelLeavesTheCorrectorWindowAsItWas)
{
    TMenuCorr* main = startMainWindow();
    QStringList shown;
    QString numberAfter;
    bool oldModeAfter = true;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (qobject_cast<QFileDialog*>(&d))
            return int(QDialog::Rejected);
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
        msgs.boxes.clear();
        Correct()->action("rdFilOld")->trigger();   // ОТКРЫТЬ ФАЙЛ *.old
        numberAfter = CorrWin().text(QStringLiteral("StaticText1"));
        oldModeAfter = Corr().OldFileMode;
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
        Correct()->action("N5")->trigger();
        return d.result();
    });
    St().Edition = 0;
    main->noTuningClick();
    EXPECT_EQ(shown, (QStringList{"Correct", "OD_OldFile"}));
    EXPECT_EQ(numberAfter, "004321") << "the window was reset";
    EXPECT_FALSE(oldModeAfter);
}

class TablesWindow : public AppTest {
protected:
    QTemporaryDir keyDir;

    void SetUp() override
    {
        OpenTestStore(keyDir.path());
        St().IsNewCor = false;
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("123456"));
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        ASSERT_TRUE(SelectDirectory());
    }
    void TearDown() override
    {
        CorrWin().clear();
        CloseAllStoreTables();
        CloseTestStore();
    }
};

TEST_F(TablesWindow, DeleteRemovesTheCorrectorAndGraphsOpenTheRequest)
{
    TBDzept w;
    w.show();
    msgs.answer = MsgResult::Yes;
    QTest::mouseClick(w.ToolButton_EraseC, Qt::LeftButton);   // Удалить, then "Yes"
    ASSERT_EQ(msgs.boxes.size(), 1u) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Question);
    EXPECT_FALSE(IsCorrectorInDb(Db().ErasedCorrectorId)) << "the corrector was deleted";

    ASSERT_TRUE(AddDirectoryRecord());
    ASSERT_TRUE(SelectDirectory());
    msgs.boxes.clear();
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    Db().GraphArcKind = 3;
    QTest::mouseClick(w.ToolButton_Graf, Qt::LeftButton);   // Графики
    EXPECT_EQ(shown, QStringList{"fMakeGrafMK"});
    EXPECT_EQ(Db().GraphArcKind, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();

    // The polling window's graph of the chosen corrector, without that window.
    shown.clear();
    Launch(QStringLiteral("ShowSelectedCorrectorGraph"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(msgs.texts(), QStringList{"В БД нет данных!!!"});
}

}   // namespace
