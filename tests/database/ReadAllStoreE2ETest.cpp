// End to end with the classic simulator holding 40 days: the user chooses the
// archives of "ЧИТАТЬ ВСЕ", reads all of a corrector the directory does not
// know and closes the read window; the configurator registers the corrector
// and every archive table then holds exactly the simulator's records.  A
// second read-all stores nothing new.
#include "SimStoreFixture.h"

#include "database/DbQueries.h"
#include "database/ParamFile.h"

#include <QFile>

#include <QCheckBox>
#include <map>

namespace {

class ReadAllStoreE2E : public SimStoreTest {
protected:
    ReadAllStoreE2E() { days = 40; }

    void SetUp() override
    {
        SimStoreTest::SetUp();
        LinkCfg().ReadAllChoices = {};   // nothing but the parameters until the user chooses
    }

    // "УСТАНОВКИ ПО КНОПКЕ ВСЕ": ticks the boxes 1..5 (hourly, daily, monthly,
    // alarm, interventions), clears the other visible ones, then "ВЫХОД".
    void chooseTheArchives()
    {
        onOpen = [this](QDialog& d) {
            ASSERT_EQ(&d, choiceWindow.get());
            for (int n = 1; n <= int(choiceWindow->CheckBoxes.size()); ++n)
                if (QCheckBox* box = choiceWindow->box(n); box->isVisible() && box->isChecked() != (n <= 5))
                    QTest::mouseClick(box, Qt::LeftButton);
            choiceWindow->N2->trigger();
        };
        pick("N13");
        onOpen = {};
    }

    // Stored records of each archive table.
    std::map<int, std::size_t> rowCounts(const QString& id) const
    {
        std::map<int, std::size_t> counts;
        for (int kind : {Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::Chang, Kind::Ed})
            counts[kind] = CorrectorRows(kind, id).size();
        return counts;
    }
};

}   // namespace

TEST_F(ReadAllStoreE2E, ReadAllStoresEveryChosenArchiveOnce)
{
    ASSERT_EQ(expected.hourly.size(), 960);
    ASSERT_FALSE(expected.monthly.isEmpty());
    ASSERT_FALSE(expected.alarm.isEmpty());

    chooseTheArchives();
    EXPECT_EQ(LinkCfg().ReadAllChoices, (std::array<bool, 13>{true, true, true, true, true}));

    readAndStore("N17");   // ЧИТАТЬ ВСЕ, then ДА in the read window
    EXPECT_EQ(configurators, 1);
    const QString id = CurrentCorrectorId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(IsCorrectorInDb(id));
    ExpectTheSimulatorsRecords(id, expected);
    const std::map<int, std::size_t> counts = rowCounts(id);
    EXPECT_EQ(Db().WrittenKinds.toStdString(), "01111000000");
    const std::vector<QSqlRecord> book = CorrectorRows(Kind::BookQ, id);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 8)).toString(), "01111000100")
        << "hourly, daily, monthly, alarm and interventions read";

    readAndStore("N17");
    EXPECT_EQ(configurators, 1) << "the corrector is known now";
    // 121 hourly pages each time, and the alarm pages of the same bank.
    EXPECT_GT(requestsLike(0x20), 2 * 121) << "the archives were read again";
    EXPECT_EQ(Db().WrittenKinds.toStdString(), "00000000000");
    EXPECT_EQ(rowCounts(id), counts);
    ExpectTheSimulatorsRecords(id, expected);
    EXPECT_EQ(opened.count("InReadCor"), 1);
    EXPECT_EQ(CorrectorRows(Kind::BookQ, id).size(), 2u) << "each poll has its line in the book";
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

namespace {

// The flags of the parameter file's header item 10: one character per read task.
QString StoredReadFlags(const QString& id)
{
    QFile file(CorrectorParamFilePath(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray record = file.readAll().mid(9 * ParamRecordSize, ParamRecordSize);
    return QString::fromLatin1(record.mid(2, std::uint8_t(record.at(0)) - 1));
}

// An hourly read stopped half-way and the window closed by its title-bar
// button: the rows read are stored, and the store says the archive was not
// read whole.
class StoppedReadStore : public SimStoreTest {
protected:
    StoppedReadStore() { days = 20; }
};

}   // namespace

TEST_F(StoppedReadStore, TheRowsAreStoredAndTheArchiveIsNotMarkedRead)
{
    delayBankZeroPages();
    const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
    onOpen = [&](QDialog& d) {
        if (&d != readWindow.get())
            return;
        startAndAwaitHourlyRows(16);
        stopAndAwaitThePageInFlight();
        readWindow->close();
    };
    readAndStore("N3");
    const QString id = CurrentCorrectorId();
    ASSERT_TRUE(IsCorrectorInDb(id));
    const std::vector<QSqlRecord> book = CorrectorRows(Kind::BookQ, id);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 8)).toString(), "00000000000");
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 9)).toString(), "01000000000") << "what was read is stored";
    const QString flags = StoredReadFlags(id);
    ASSERT_EQ(flags.size(), 27);
    EXPECT_EQ(flags.left(3), "100") << "parameters read, hourly archive not";
    const QVector<QStringList> stored = StoredHours(id);
    const QVector<QStringList> all = ExpectedHours(expected);
    EXPECT_GE(stored.size(), 16);
    EXPECT_LE(stored.size(), hourly.recordCount());
    EXPECT_LT(stored.size(), all.size());
    for (const QStringList& row : stored)
        EXPECT_TRUE(all.contains(row)) << row.join(u' ').toStdString();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
