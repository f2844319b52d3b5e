// The window over an archive grid: deleting the record under the cursor
// after the question, and the graph of the archive.
#include "DbFixture.h"

#include "database/BDzept.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/SelBDBaz.h"
#include "platform/ModalRunner.h"
#include "support/Fit.h"

#include <QPushButton>

namespace {

const QString kId = QStringLiteral("Nr123456");

class SelBDBazTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        for (int kind : {Kind::Hour, Kind::Oper, Kind::Chang}) {
            ASSERT_TRUE(BindCorrectorTable(kind, kId));
            std::vector<RecordValues> records;
            for (int number : {11, 12, 13}) {
                RecordValues v(7);
                v[2] = kId;
                v[6] = number;
                records.push_back(v);
            }
            ASSERT_TRUE(AppendRecords(kind, records));
        }
        ASSERT_TRUE(SelectDirectory());
        SelectCorrectorTables();
    }
    void TearDown() override
    {
        SetModalRunner({});
        HandOver().tStopKlav.stop();
        DbTest::TearDown();
    }

    // A right click on the kind's grid of the tables window, and in the
    // window that opens a click on the button.
    void ClickInWindowOverGrid(int kind, const char* button, bool* graphEnabled = nullptr)
    {
        TBDzept tables;
        DbHook().ShowSelBD_Baz = [](int mode) { ShowSelBD_Baz(mode, nullptr); };
        SetModalRunner([&](QDialog& d) {
            if (graphEnabled)
                *graphEnabled = d.findChild<QPushButton*>("BitBtn_Graph")->isEnabled();
            d.findChild<QPushButton*>(button)->click();
            return d.result();
        });
        tables.ArchiveGridMouseUp(kind, Qt::RightButton);
    }

    QStringList Numbers(int kind)
    {
        QStringList numbers;
        for (const QSqlRecord& r : RawRows(KindTablePath(kind, kId)))
            numbers << r.value(5).toString();
        return numbers;
    }
};

}   // namespace

TEST_F(SelBDBazTest, DeletesTheRecordUnderTheCursorAfterTheQuestion)
{
    struct Case {
        const char* name;
        int kind;
        bool last;                  // the cursor on the last record, else on the first
        MsgResult answer;
        const char* question;
        QStringList left;           // record numbers in the table, placeholder first
    };
    const Case cases[] = {
        {"hourly, first", Kind::Hour, false, MsgResult::Yes,
         "Выделенную запись часового архива \"ном.зап.=11\" Удалить?", {"0", "12", "13"}},
        {"operational, last", Kind::Oper, true, MsgResult::Yes,
         "Выделенную запись оперативного архива \"ном.зап.-13\" Удалить?", {"0", "11", "12"}},
        {"changes, answered no", Kind::Chang, true, MsgResult::No,
         "Выделенную запись архива вмешательств \"ном.зап.=13\" Удалить?", {"0", "11", "12", "13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.boxes.clear();
        msgs.answer = c.answer;
        ASSERT_TRUE(SelectDirectory());
        SelectCorrectorTables();
        if (c.last)
            NavLast(c.kind);
        ClickInWindowOverGrid(c.kind, "BitBtn_Del");
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(Numbers(c.kind), c.left);
        // The grid lists the corrector's records again, without the placeholder.
        EXPECT_EQ(DataSourceOf(c.kind), DataSource::Query);
        EXPECT_EQ(RecordCount(c.kind), c.left.size() - 1);
        EXPECT_TRUE(St().GridKeyLock);
    }
}

TEST_F(SelBDBazTest, ThePlaceholderIsNeverDeleted)
{
    // Every record deleted one by one; the placeholder stays and a last
    // click finds nothing to ask about.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(SelectDirectory());
        SelectCorrectorTables();
        ClickInWindowOverGrid(Kind::Hour, "BitBtn_Del");
    }
    EXPECT_EQ(Numbers(Kind::Hour), QStringList{"0"});
    EXPECT_EQ(msgs.texts().size(), 3);
}

TEST_F(SelBDBazTest, TheGraphButtonOpensTheArchivesGraphWhereThereIsOne)
{
    int opened = 0;
    DbHook().ShowMakeGrafMK = [&] { ++opened; };
    const std::map<int, int> graphs = {{Kind::Hour, 1}, {Kind::Day, 2}, {Kind::Mon, 3}, {Kind::Oper, 4},
                                       {Kind::Chang, 0}, {Kind::Alarm, 0}, {Kind::Special, 0}};
    for (const auto& [kind, graph] : graphs) {
        SCOPED_TRACE(kind);
        Db().GraphArcKind = 0;
        opened = 0;
        St().GridKeyLock = false;
        bool enabled = false;
        ClickInWindowOverGrid(kind, graph ? "BitBtn_Graph" : "BitBtn_Esc", &enabled);
        EXPECT_EQ(enabled, graph != 0);
        EXPECT_EQ(opened, graph ? 1 : 0);
        EXPECT_EQ(Db().GraphArcKind, graph);
        EXPECT_TRUE(St().GridKeyLock);
    }
    EXPECT_TRUE(HandOver().tStopKlav.isActive());
}

TEST_F(SelBDBazTest, TheWindowFitsInEachLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        TfSelBD_Baz w(Kind::Hour);
        w.show();
        EXPECT_EQ(FitProblems(&w), QStringList());
        SaveShot(&w, QStringLiteral("selbdbaz_%1").arg(lang));
    }
}
