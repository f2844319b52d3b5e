// The poll journal viewer: the lines of one schedule row and of the whole
// day against golden files, the rows that have nothing to show, and the
// window in each language.
#include "ArcWriteFixture.h"
#include "JoinViewer.h"

#include "database/ChargBD.h"
#include "database/Join.h"
#include "database/JoinLines.h"
#include "database/Journal.h"
#include "platform/ModalRunner.h"
#include "support/Fit.h"
#include "support/Golden.h"

#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

class JoinTest : public ArcWriteTest {
protected:
    void SetUp() override
    {
        ArcWriteTest::SetUp();
        JournalSt() = JournalState{};
        St().LanguageIndex = 2;
    }
    void TearDown() override
    {
        SetModalRunner({});
        DestroyJoin();
        DestroyChargBD();
        JournalSt() = JournalState{};
        St().PollRegime = 0;
        ArcWriteTest::TearDown();
    }
    // One journal entry of the registered corrector (or a group entry) `seconds` later.
    void write(int regime, const JournalContext& c, const char* result, bool general = false, int seconds = 5)
    {
        clock.advance(seconds * 1000);
        St().PollRegime = std::uint8_t(regime);
        JournalSt().context = c;
        WriteJournalRow(id, QString::fromUtf8(result), general);
    }
    // A schedule row in the polling window, selected.
    TfChargBD& selectRow(const QStringList& cells)
    {
        TfChargBD& w = MakeChargBD();
        QTableWidget* g = w.StringGrid_TimeList;
        g->setRowCount(1);
        for (int c = 0; c < cells.size(); ++c)
            g->setItem(0, c, new QTableWidgetItem(cells[c]));
        g->selectRow(0);
        return w;
    }
    // Runs the window as ShowJoin does and answers what it showed.
    QStringList run(int kind, bool* closed = nullptr)
    {
        return ReadJoinViewer([kind] { ShowJoin(kind); }, closed);
    }
};

const JournalContext kScheduled{QStringLiteral("Север"), QStringLiteral("08:00"), QStringLiteral("09:00"),
                                QStringLiteral("2")};

}   // namespace

TEST(JoinCells, ACellPadsToItsWidthAndKeepsALongerTextWhole)
{
    St().LanguageIndex = 2;
    struct Case {
        int column;
        const char *text, *cell;
    };
    const Case cases[] = {
        {JoinCol::Time, "12:00:05", "|12:00:05"},
        {JoinCol::Serial, "123", "|123    "},
        {JoinCol::Type, "СОРН-1.02", "|СОРН-1.02   "},
        {JoinCol::Type, "СОРН-2.01ВЧ-EXTRA", "|СОРН-2.01ВЧ-EXTRA"},
        {JoinCol::Result, "", "|                         "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinCell(c.column, QString::fromUtf8(c.text)), QString::fromUtf8(c.cell)) << c.text;
    const char* const names[] = {"опр.выкл.", "опр.корр.", "опр.груп.", "опр.врем.", "", ""};
    const char* const numbers[] = {"0", "1", "2", "3", "4", "x"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(JoinModeName(numbers[i]), QString::fromUtf8(names[i])) << numbers[i];
}

// A long device type widens its own line only: the dash lines keep the
// header's length.
TEST(JoinCells, ALongTypeWidensItsLineAndTheDashesKeepTheHeader)
{
    const std::vector<JournalEntry> entries = {
        {"12:00:00", "1", "0", "СОРН-1.02", "123456", "00:00:00", "00:00:00", "норма"},
        {"12:00:05", "3", "2", "СОРН-2.01ВЧ-EXTRA", "7", "08:00:00", "09:00:00", "ошибка обмена с прибором"}};
    const auto lines = DayJournalLines(entries);
    ASSERT_EQ(lines.size(), 6u);
    const qsizetype head = lines[1].text.size();
    EXPECT_EQ(lines[0].text, QString(head, u'-'));
    EXPECT_EQ(lines[2].text, lines[0].text);
    EXPECT_EQ(lines[5].text, lines[0].text);
    EXPECT_EQ(lines[3].text.size(), head);
    EXPECT_EQ(lines[4].text.size(), head + 5);
    EXPECT_EQ(lines[3].ink, Ink::Black);
    EXPECT_EQ(lines[4].ink, Ink::Red);
}

TEST_F(JoinTest, TheWholeDayShowsEveryCorrectorEntryButThoseOfModeZero)
{
    write(1, {}, "норма");
    write(3, kScheduled, "ошибка обмена с прибором");
    write(3, kScheduled, "ошибка", true);   // the group's own entry is no corrector entry
    write(0, {}, "норма");
    write(2, {QStringLiteral("Юг")}, "нет связи с модемом");
    bool closed = true;
    const QStringList lines = run(1, &closed);
    EXPECT_FALSE(closed);
    ExpectGoldenLines(QStringLiteral("tests/database/golden/join_day_ru.txt"), lines);
    // A poll of one corrector: its mode name, row "0" and midnight bounds.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[3].startsWith("K |12:00:05|опр.корр.|0     |СОРН-1.02   |123456 |00:00 |00:00 |норма"))
        << lines[3].toStdString();
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(JoinTest, OneScheduleRowShowsItsCorrectorEntries)
{
    write(3, kScheduled, "норма");
    write(3, {kScheduled.group, kScheduled.scheduleBeg, kScheduled.scheduleEnd, "3"}, "норма");
    write(3, kScheduled, "ошибка обмена с прибором");
    write(3, kScheduled, "ошибка", true);
    selectRow({"2", "Север", "08:00", "09:00", "08:41:10", "ошибка"});
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        ExpectGoldenLines(QStringLiteral("tests/database/golden/join_row_%1.txt").arg(lang), run(0));
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

// A row that has not run is not looked up: the journal is not even bound.
TEST_F(JoinTest, ARowWithoutAResultOrAnEmptyJournalShowsNoData)
{
    for (const char* result : {"--", "опрос", "пропущ."}) {
        SCOPED_TRACE(result);
        msgs.boxes.clear();
        selectRow({"1", "Север", "08:00", "09:00", "--", QString::fromUtf8(result)});
        bool closed = false;
        EXPECT_TRUE(run(0, &closed).join("").isEmpty());
        EXPECT_TRUE(closed);
        EXPECT_EQ(msgs.texts(), QStringList({"Нет данных!!!"}));
        EXPECT_TRUE(JournalSt().JournalPath.isEmpty());
    }
    // Finished, but nothing of it in today's journal (the day of another row).
    write(3, kScheduled, "норма");
    msgs.boxes.clear();
    selectRow({"5", "Север", "10:00", "11:00", "10:20:00", "норма"});
    bool closed = false;
    run(0, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(msgs.texts(), QStringList({"Нет данных!!!"}));
    // The whole day of an empty journal.
    msgs.boxes.clear();
    clock.advance(24LL * 3600 * 1000);
    run(1, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(msgs.texts(), QStringList({"Нет данных!!!"}));
}

TEST_F(JoinTest, TheScheduleToolBarOpensTheViewerInBothKinds)
{
    TfChargBD& w = selectRow({"1", "Север", "08:00", "09:00", "--", "--"});
    std::vector<int> kinds;
    SetModalRunner([&](QDialog&) {
        kinds.push_back(St().JoinMode);
        return 0;
    });
    QTest::mouseClick(w.ToolButton_repStr, Qt::LeftButton);
    QTest::mouseClick(w.ToolButton_repAll, Qt::LeftButton);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
}

TEST_F(JoinTest, TheReportCanBeReadInEachLanguage)
{
    write(1, {}, "норма");
    write(3, kScheduled, "ошибка обмена с прибором");
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        SetModalRunner([&](QDialog& d) {
            auto& w = static_cast<TfJoin&>(d);
            w.Timer_InitTimer();
            w.show();
            const QString shot = QStringLiteral("join-day-%1").arg(lang);
            SaveShot(&w, shot);
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
            w.hide();
            return 0;
        });
        ShowJoin(1);
    }
}
