// The corrector identifier: built from the shown number, and checked before
// it reaches a file name or a selection.
#include "DbFixture.h"

#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

#include <QDir>
#include <QDirIterator>

namespace {
class CorrectorIdTest : public DbTest {};
}

TEST_F(CorrectorIdTest, SixCharactersOfTheShownNumberOrSixZeros)
{
    // The kind prefix comes from the edition and the model flags.
    const struct {
        const char* shown;
        bool newCor, model201, model101;
        std::uint8_t edition;
        const char* id;
    } cases[] = {
        {"12345", true, true, false, 0, "Nr000000"},   {"1234567", true, true, false, 0, "Nr123456"},
        {"123456", false, false, false, 0, "123456"},  {"", false, false, true, 0, "R000000"},
        {"A1b2C3d4", true, false, false, 4, "NjA1b2C3"}, {"654321", true, false, false, 1, "N654321"},
    };
    for (const auto& c : cases) {
        shownNumber = c.shown;
        St().IsNewCor = c.newCor;
        St().Model201 = c.model201;
        St().Model101 = c.model101;
        St().Edition = c.edition;
        EXPECT_EQ(CurrentCorrectorId(), c.id) << c.shown;
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(CorrectorIdTest, AnyOtherCharacterNeverReachesAPathOrAQuery)
{
    ASSERT_TRUE(BindDirectoryTable());
    const QStringList bad = {"12/456", "12.456", "12'456", "12\"456", "..\\..1", "1 3456", "12;456"};
    for (const QString& shown : bad) {
        SCOPED_TRACE(shown.toStdString());
        msgs.boxes.clear();
        shownNumber = shown;
        EXPECT_EQ(CurrentCorrectorId(), "");
        EXPECT_EQ(msgs.texts(), QStringList("Ошибка!!! не определен корректор"));

        // The same text arriving from a file or a device.
        const QString id = "Nr" + shown;
        msgs.boxes.clear();
        EXPECT_FALSE(BindHourTable(id));
        EXPECT_FALSE(OpenDayQuery(id));
        EXPECT_FALSE(IsCorrectorInDb(id));
        EXPECT_FALSE(OpenMeasRange(id, QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime()));
        EXPECT_EQ(msgs.boxes.size(), 4u);
        for (const auto& b : msgs.boxes)
            EXPECT_EQ(b.text, "Ошибка!!! не определен корректор");
    }
    // Only the directory exists: no table was made for any of them.
    QStringList files;
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder.path()).relativeFilePath(it.next());
    EXPECT_EQ(files.filter(QStringLiteral(".db"), Qt::CaseInsensitive), QStringList("Data/Bd_Zept.DB"));
}

TEST_F(CorrectorIdTest, EmptyIdentifierIsANoOpWithoutMessage)
{
    EXPECT_FALSE(OpenHourQuery(QString()));
    EXPECT_FALSE(OpenOperRange(QString(), "01.01.2024", "02.01.2024"));
    ReadLastHourRecord(QString());
    EXPECT_TRUE(msgs.boxes.empty());
}
