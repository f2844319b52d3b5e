// The database tables window follows the store: grids, cursor, hidden
// columns and the alarm page of the selected corrector.
#include "DbFixture.h"

#include "database/BDzept.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// Checks that the tables window keeps in step with the store in both directions. SetUp puts two
// correctors, 123456 and 654321, into the directory, and the tests then create a window over that
// store. Moves made through the store have to show in the grids, a click in a grid has to move the
// store's cursor and pick the corrector, and the buttons act on whatever corrector is current.
class BDzeptTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().EdCorSnapshot[4] = "hidden-secret";
        // Comes after the base SetUp, which turns IsNewCor on. With it off and Model201 still on,
        // identifiers begin with a small r, as in r123456 below.
        St().IsNewCor = false;
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        shownNumber = "654321";
        ASSERT_TRUE(AddDirectoryRecord());
    }
};

}   // namespace

TEST_F(BDzeptTest, GridsShowTheSelectedCorrectorAndFollowTheNavigator)
{
    TBDzept w;
    ASSERT_TRUE(SelectDirectory());
    QTableView* dir = w.grid(Kind::Zept);
    ASSERT_EQ(w.model(Kind::Zept)->rowCount(), 2);
    // The password column is never shown.
    const int pwCol = w.model(Kind::Zept)->record().indexOf("kPassword");
    EXPECT_TRUE(dir->isColumnHidden(pwCol));
    // Hiding a column is a setting of the view, so the model itself must also give no value here.
    EXPECT_FALSE(w.model(Kind::Zept)->data(w.model(Kind::Zept)->index(0, pwCol)).isValid());
    EXPECT_EQ(w.model(Kind::Zept)->headerData(2, Qt::Horizontal).toString(), "Сер.номер");

    NavLast(Kind::Zept);
    EXPECT_EQ(dir->currentIndex().row(), 1);
    dir->selectRow(0);   // a click on the first row moves the store's cursor
    EXPECT_EQ(RecordPos(Kind::Zept), 0);
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, dir->visualRect(w.model(Kind::Zept)->index(0, 1)).center());
    EXPECT_EQ(Db().HolderCaption, "Таблицы БД   (выбран:  №123456)");
    EXPECT_EQ(BoundTableFile(Kind::Hour), "nh_r123456.db");
    EXPECT_EQ(w.model(Kind::Hour)->rowCount(), 0);   // the placeholder is left out
    EXPECT_EQ(w.AlarmPage->currentIndex(), 0);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(BDzeptTest, EraseAsksAboutTheCurrentCorrector)
{
    TBDzept w;
    int erased = 0;
    DbHook().ShowErCorBD = [&] { ++erased; };
    // Leaves no current corrector, so the first click has to end in the error without reaching the
    // hook.
    ResetQueriesByMask(KindMask(Kind::Zept));
    w.ToolButton_EraseCClick();
    EXPECT_EQ(msgs.texts(), QStringList("Ошибка!!! не определен корректор"));
    ASSERT_TRUE(SelectDirectory());
    msgs.boxes.clear();
    w.ToolButton_EraseCClick();
    EXPECT_EQ(msgs.texts(), QStringList("Данные корректора  №123456  удалить? "));
    EXPECT_EQ(erased, 1);
    EXPECT_EQ(Db().ErasedCorrectorId, "r123456");
}

TEST_F(BDzeptTest, TypeAndSerialColumnsFollowTheSwitch)
{
    TBDzept w;
    ASSERT_TRUE(OpenHourQuery("r123456"));
    St().DbTypeC = false;
    w.ShowTypeSerialColumns();
    EXPECT_TRUE(w.grid(Kind::Hour)->isColumnHidden(2));
    w.TB_Cl_typCClick();
    EXPECT_FALSE(w.grid(Kind::Hour)->isColumnHidden(3));
    EXPECT_EQ(folder.read("Work/TypeBD_C.000").trimmed(), QByteArray("1"));
}
