// End to end with the classic simulator: the corrector window reads the
// hourly archive of a corrector the directory does not know; closing the read
// hands it to the database, the configurator registers the corrector, and
// the write stores what was read.  A second read goes straight to the write.
#include "classic/CorrectSimFixture.h"

#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/EdCorBD.h"
#include "database/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/WaitWrBD.h"
#include "database/WrBD.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace {

class EdCorBDSimTest : public CorrectSimTest {
protected:
    QTemporaryDir keyDir;
    int configurators = 0;
    int writes = 0;   // write windows that have closed

    void SetUp() override
    {
        CorrectSimTest::SetUp();
        SetPasswordKeyDir(keyDir.path());
        SetDbBusyTimeout(50);
        InstallStructureFiles();
        CheckTableStructures();
        St().DBEnabled = true;
        // The corrector window's fields, as the program block hands them on.
        DbHooks& d = DbHook();
        d.ShownCorrectorNumber = [] { return CorrWin().text(QStringLiteral("StaticText1")); };
        d.EnterpriseText = [] { return CorrWin().text(QStringLiteral("LabeledEdit29")); };
        d.BranchText = [] { return CorrWin().text(QStringLiteral("LabeledEdit28")); };
        d.ShowEdCorBD = ShowEdCorBDWindow;
        CorrHook().startDbWrite = [](std::uint8_t kind) { StartDbWrite(kind); };
        InstallWaitWrBDWindow();
        DbHook().ShowWaitWrBD = [this, show = DbHook().ShowWaitWrBD] {
            show();
            ++writes;
        };
        // The user saves what the configurator proposes.
        SetDbModalRunner([this](QDialog& dlg) {
            auto* w = qobject_cast<TfEdCorBD*>(&dlg);
            if (!w)
                return dlg.exec();
            ++configurators;
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->Timer_Init->isActive(); }));
            w->saveCorBD->trigger();
            return w->result();
        });
    }
    void TearDown() override
    {
        HandOver().Timer_InBD.stop();
        HandOver().Timer_WrBD.stop();
        SetDbModalRunner({});
        CloseAllStoreTables();
        UnbindAllTables();
        ResetDbState();
        DbHook() = DbHooks{};
        ClearTableSchemas();
        SetPasswordKeyDir(QString());
        CorrectSimTest::TearDown();
    }

    // Reads the hourly archive in the corrector window and waits until the
    // database has taken it.
    void readHourlyArchive()
    {
        const int before = writes;
        pick("N3");
        ASSERT_TRUE(St().DbWritePending) << "the read was not handed to the database";
        ASSERT_TRUE(WaitUntil([&] { return writes > before && !St().DbWritePending; }, 30000));
    }

    // Record numbers, dates and times stored in the hourly table.
    QStringList storedHours(const QString& id) const
    {
        QStringList rows;
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(KindTablePath(Kind::Hour, id));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT %1, %2, %3 FROM \"%4\" WHERE %5 <> '0' ORDER BY rowid")
                           .arg(FieldName(Kind::Hour, 6), FieldName(Kind::Hour, 7), FieldName(Kind::Hour, 8),
                                QString::fromLatin1(KindInfo(Kind::Hour)->sqlTable), FieldName(Kind::Hour, 2)));
                while (q.next())
                    rows << QStringLiteral("%1 %2 %3")
                                .arg(q.value(0).toInt())
                                .arg(QDate::fromString(q.value(1).toString(), Qt::ISODate).toString("dd.MM.yyyy"),
                                     q.value(2).toString().left(5));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }
};

}   // namespace

TEST_F(EdCorBDSimTest, FirstReadOfAnUnknownCorrectorRegistersItAndStoresTheRead)
{
    readHourlyArchive();
    EXPECT_EQ(configurators, 1);
    const QString id = CurrentCorrectorId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(IsCorrectorInDb(id));
    for (int kind : {Kind::BookQ, Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::Chang, Kind::Oper,
                     Kind::Spec, Kind::Meas, Kind::Ed, Kind::Em})
        EXPECT_TRUE(QFileInfo::exists(KindTablePath(kind, id))) << kind;

    QStringList expectedHours;
    for (const sim::ExpectedRow& r : expected.hourly)
        expectedHours << QStringLiteral("%1 %2 %3").arg(r.record).arg(r.date, r.time);
    ASSERT_FALSE(expectedHours.isEmpty());
    QStringList stored = storedHours(id);
    EXPECT_EQ(stored.size(), expectedHours.size());
    std::sort(stored.begin(), stored.end());
    std::sort(expectedHours.begin(), expectedHours.end());
    EXPECT_EQ(stored, expectedHours);

    // Read again: the corrector is known now and nothing is stored twice.
    readHourlyArchive();
    EXPECT_EQ(configurators, 1);
    EXPECT_EQ(storedHours(id).size(), expectedHours.size());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
