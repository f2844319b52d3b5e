// Whole reads from the corrector window against the classic simulator filled
// with 40 days of data: read-all and the selective read end with exactly the
// rows the simulator's data builder expects, also when some pages come slowly,
// damaged as frames or with a bad record.
#include "CorrectSimFixture.h"

#include "classic/CorrTexts.h"
#include "classic/SelectiveRead.h"
#include "classic/SelectiveWindow.h"
#include "common/TextFile.h"

#include <QCheckBox>
#include <QMap>
#include <QSpinBox>
#include <numeric>

namespace {

class ArchiveReadE2E : public CorrectSimTest {
protected:
    ArchiveReadE2E() { days = 40; }

    void SetUp() override
    {
        CorrectSimTest::SetUp();
        ResetSelectiveState();
        // Hourly, daily, monthly, alarm and interventions; nothing else.
        LinkCfg().ReadAllChoices = {true, true, true, true, true};
    }
    void TearDown() override
    {
        SelView() = SelectiveReadView{};
        CorrectSimTest::TearDown();
    }

    static const ArchiveGrid& grid(ArchiveKind k) { return CorrectGrids().grid(k); }

    // Every dated row of the grid is the expected row of its record number
    // and every expected row is there; `from` is the number of the first row
    // when the rows must follow each other in memory order.
    static void expectRows(ArchiveKind kind, const QVector<sim::ExpectedRow>& want, const char* what,
                           int from = 0)
    {
        const ArchiveGrid& g = grid(kind);
        QMap<int, QStringList> byNumber;
        for (const sim::ExpectedRow& r : want)
            byNumber[r.record] = r.cells();
        int dated = 0;
        for (int row = 1; row <= g.recordCount(); ++row) {
            const int number = g.cell(row, 0).toInt();
            ASSERT_EQ(number, from + row - 1) << what << " row " << row;
            if (g.cell(row, 1).isEmpty())
                continue;
            ++dated;
            ASSERT_TRUE(byNumber.contains(number)) << what << " record " << number << " is no record";
            const QStringList& cells = byNumber[number];
            QStringList got;
            for (int c = 0; c < cells.size(); ++c)
                got << g.cell(row, c);
            ASSERT_EQ(got, cells) << what << " record " << number;
            for (int c = cells.size(); c < g.colCount(); ++c)
                ASSERT_EQ(g.cell(row, c), "") << what << " record " << number << " column " << c;
        }
        EXPECT_EQ(dated, want.size()) << what;
    }

    void expectFullReadRows()
    {
        ASSERT_EQ(expected.hourly.size(), 960);
        ASSERT_GE(expected.daily.size(), 39);
        ASSERT_FALSE(expected.monthly.isEmpty());
        ASSERT_FALSE(expected.alarm.isEmpty());
        expectRows(ArchiveKind::Hourly, expected.hourly, "hourly");
        expectRows(ArchiveKind::Daily, expected.daily, "daily");
        expectRows(ArchiveKind::Monthly, expected.monthly, "monthly");
        expectRows(ArchiveKind::Alarm, expected.alarm, "alarm");
        expectRows(ArchiveKind::Interventions, {}, "interventions");
        EXPECT_EQ(TasksSet(St().ReadItemFlags), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    }

    // "ВЫБОРОЧНОЕ ЧТЕНИЕ" of the last `days` days, "ДА" in both windows.
    void selectiveRead(int days)
    {
        CorrHook().launch = [](const QString& name, const QVariant&) {
            if (name == "ShowSelecRd")
                ShowSelecRd();
        };
        onOpen = [this, days](QDialog& d) {
            if (auto* sel = qobject_cast<TSelecRd*>(&d)) {
                sel->SpinEdit1->setValue(days);
                sel->Timer1Timer();
                QTest::mouseClick(sel->BitBtn2, Qt::LeftButton);
            } else if (&d == readWindow.get()) {
                QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);
            }
        };
        pick("N26");
    }

    // Pages of one kind (0x20, 0x21) the simulator was asked for, in order.
    std::vector<int> pagesAsked(std::uint8_t kind) const
    {
        std::vector<int> pages;
        for (const QByteArray& r : requests)
            if (r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == kind)
                pages.push_back(std::uint8_t(r[1]));
        return pages;
    }
};

auto pageOf(std::uint8_t kind, std::initializer_list<int> pages)
{
    return [kind, set = std::vector<int>(pages)](const QByteArray& r) {
        return r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == kind &&
               std::find(set.begin(), set.end(), std::uint8_t(r[1])) != set.end();
    };
}

} // namespace

TEST_F(ArchiveReadE2E, ReadAllFillsEveryArchiveGrid)
{
    pick("N17");
    expectFullReadRows();
    // Read until the empty records: the hourly ring's 960 records fill 120
    // pages, the next page shows the empty ones.
    const std::vector<int> hourly = pagesAsked(0x20);
    EXPECT_EQ(std::count_if(hourly.begin(), hourly.end(), [](int p) { return p >= 52; }), 121);
    EXPECT_EQ(grid(ArchiveKind::Hourly).recordCount(), 963);
    EXPECT_FALSE(St().EmptyRecordStop);
}

TEST_F(ArchiveReadE2E, FaultyPagesStillEndWithTheRightRows)
{
    LinkCfg().SpinEdit4 = QStringLiteral("3000");   // room for the slow page
    simulator().addFault({.fault = sim::Fault::SlowBytes, .value = 1, .times = 1, .when = pageOf(0x20, {60})});
    simulator().addFault({.fault = sim::Fault::BadCheck, .times = 1, .when = pageOf(0x21, {193})});
    simulator().addFault({.fault = sim::Fault::BadRecord, .value = 2, .times = 2, .when = pageOf(0x20, {70})});
    pick("N17");
    expectFullReadRows();
    const std::vector<int> bank1 = pagesAsked(0x21);
    EXPECT_EQ(std::count(bank1.begin(), bank1.end(), 193), 2) << "the damaged frame is asked for again";
    const std::vector<int> bank0 = pagesAsked(0x20);
    EXPECT_EQ(std::count(bank0.begin(), bank0.end(), 70), 3) << "the bad record's page twice more";
}

TEST_F(ArchiveReadE2E, SelectiveReadTakesTheLastDaysFromTheRings)
{
    // The newest hourly record is 01.02.2025 06:00 (ring record 959).
    FixedClock clock{"01.02.2025 06:30:00"};
    selectiveRead(2);

    // 30.01 10:00 to 01.02 06:30 is 46 hours: six pages back to the write page.
    std::vector<int> hourly = pagesAsked(0x20);
    std::erase_if(hourly, [](int p) { return p < 52; });   // the alarm archive's
    EXPECT_EQ(hourly, (std::vector<int>{166, 167, 168, 169, 170, 171}));
    QVector<sim::ExpectedRow> lastHours;
    for (const sim::ExpectedRow& r : expected.hourly)
        if (r.record >= 912)
            lastHours << r;
    expectRows(ArchiveKind::Hourly, lastHours, "hourly", 912);

    // Two daily records wanted, the write page holds four.
    const int dailyPointer = int(expected.daily.size()) - 1;
    QVector<sim::ExpectedRow> lastDays;
    for (const sim::ExpectedRow& r : expected.daily)
        if (r.record >= dailyPointer / 4 * 4)
            lastDays << r;
    expectRows(ArchiveKind::Daily, lastDays, "daily", dailyPointer / 4 * 4);

    // Then full reads, numbered from 0.
    expectRows(ArchiveKind::Monthly, expected.monthly, "monthly");
    expectRows(ArchiveKind::Alarm, expected.alarm, "alarm");
    expectRows(ArchiveKind::Interventions, {}, "interventions");
    EXPECT_EQ(TasksSet(St().ReadItemFlags), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(St().SelectiveRead);
    EXPECT_TRUE(readWindow->CheckBox1->isChecked()) << "the box is ticked again after the rings";
    EXPECT_TRUE(opened.contains("SelecRd"));
}

TEST_F(ArchiveReadE2E, PacedLineReadsTheSameRowsAndCountsItsTime)
{
    constexpr int baud = 115200;
    constexpr qint64 turnaroundUs = 2000;
    simulator().setLinePace(baud, turnaroundUs);
    const auto wire = [](qint64 bytes) { return bytes * 10 * 1'000'000'000LL / baud; };
    qint64 lineNs = 0;
    int replies = 0;
    QObject::connect(&simulator(), &sim::ClassicSim::exchanged,
                     [&](const QByteArray& request, const QByteArray& reply, const QStringList&) {
                         if (reply.isEmpty())
                             return;
                         lineNs += wire(request.size()) + turnaroundUs * 1000 + wire(reply.size());
                         ++replies;
                     });
    pick("N4");
    expectRows(ArchiveKind::Daily, expected.daily, "daily");
    EXPECT_EQ(TasksSet(St().ReadItemFlags), (std::vector<int>{1, 4}));
    EXPECT_GT(replies, 11);
    EXPECT_EQ(simulator().pacedReplies(), replies);
    EXPECT_EQ(simulator().lineNs(), lineNs);
}

TEST_F(ArchiveReadE2E, ARecordThatStaysBadIsBlankedAndReportedAsAGap)
{
    // Record 2 of hourly page 70 (ring record 146) never sums to 0.
    simulator().addFault({.fault = sim::Fault::BadRecord, .value = 2, .when = pageOf(0x20, {70})});
    pick("N3");
    const std::vector<int> pages = pagesAsked(0x20);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), 70), 4) << "three times more, then taken as it is";
    QVector<sim::ExpectedRow> kept;
    for (const sim::ExpectedRow& r : expected.hourly)
        if (r.record != 146)
            kept << r;
    expectRows(ArchiveKind::Hourly, kept, "hourly");
    EXPECT_EQ(grid(ArchiveKind::Hourly).cell(147, 0), "00146");

    pick("N1");   // КОНТРОЛЬ ДЫРОК
    EXPECT_EQ(ReadTextLines(folder.path("Current/ErrGr.000")).value_or(QStringList{"no file"}),
              QStringList{"Часовой ном.зап.146"});
}

TEST_F(ArchiveReadE2E, AnAlarmNoticeAheadOfAReplyLosesNoReply)
{
    // The notice and the reply behind it come in one piece, for the parameter
    // memory, an hourly page and a daily page.
    const auto paramBlock = [](const QByteArray& r) { return r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == 0x40; };
    simulator().addFault({.fault = sim::Fault::AlarmBefore, .times = 1, .when = paramBlock});
    simulator().addFault({.fault = sim::Fault::AlarmBefore, .times = 1, .when = pageOf(0x20, {60})});
    simulator().addFault({.fault = sim::Fault::AlarmBefore, .times = 1, .when = pageOf(0x21, {193})});
    pick("N17");
    expectFullReadRows();
    const std::vector<int> bank0 = pagesAsked(0x20), bank1 = pagesAsked(0x21);
    EXPECT_EQ(std::count(bank0.begin(), bank0.end(), 60), 1) << "the reply was taken, not asked for again";
    EXPECT_EQ(std::count(bank1.begin(), bank1.end(), 193), 1);
    // The notice itself is not lost either.
    EXPECT_TRUE(WaitUntil([this] { return msgs.texts().contains(CorrText(CorrWindowRow::MsgAlarmNotice)); }, 2000))
        << msgs.texts().join('|').toStdString();
}

TEST_F(ArchiveReadE2E, AnHourlyWritePositionOutsideItsRingReadsTheRingWhole)
{
    FixedClock clock{"01.02.2025 06:30:00"};
    device().image().setPointer(sim::Area::Hourly, 0xFFFF);
    readWindow->Timer1->setInterval(5);   // a task per page: 204 of them
    selectiveRead(2);

    std::vector<int> hourly = pagesAsked(0x20);
    std::erase_if(hourly, [](int p) { return p < 52; });   // the alarm archive's full read
    std::vector<int> ring(204);
    std::iota(ring.begin(), ring.end(), 52);
    EXPECT_EQ(hourly, ring) << "the hourly ring once, and no page of another archive as hourly";

    expectRows(ArchiveKind::Hourly, expected.hourly, "hourly");
    EXPECT_EQ(msgs.texts(),
              QStringList{"Позиція запису годинного архіву 65535 поза його областю: архів читається весь"});
    EXPECT_EQ(TasksSet(St().ReadItemFlags), (std::vector<int>{1, 3, 4, 5, 6, 7}));
}
