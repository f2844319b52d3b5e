// The read window against the classic simulator: the task chain after "ДА",
// read-all from the stored choices, "СТОП", and the blocks the corrector
// window shows at once (clock, current values).
#include "CorrectSimFixture.h"

#include "classic/ReadTasks.h"

#include <QCheckBox>
#include <QProgressBar>
#include <cmath>

namespace {

using ReadWindow = CorrectSimTest;

// Runs reads from the corrector window against a simulated device and checks what comes back. A
// test prepares the device or the stored choices, may put a handler into onOpen to press buttons
// as dialogs open, and calls pick with a menu item; the read happens inside that call. Results
// then lie in the shared state: the flags of finished tasks, the recorded requests, the database
// writes and the grids. TasksSet turns flag positions into task numbers, position 0 being task 1,
// so {1, 14} means that entries 0 and 13 are set.
std::vector<int> flagged() { return TasksSet(St().ReadItemFlags); }

TEST_F(ReadWindow, ClockReadShowsTheDeviceTimeAndDate)
{
    // Day, month, hour and minute are all below ten, so the expected texts also prove the zero
    // padding.
    device().setClock(QDateTime(QDate(2025, 2, 1), QTime(7, 5, 0), Qt::UTC));
    pick("N12");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "07:05");
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.02.2025");
    EXPECT_EQ(flagged(), (std::vector<int>{1, 14})) << "the parameters come first";
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_EQ(dbWrites, std::vector<int>{5}) << "the read goes to the database when the window closes";
    EXPECT_FALSE(readWindow->isVisible());
}

TEST_F(ReadWindow, CurrentValuesWithNaNPressureAndAStateWord)
{
    // NaN has no decimal form of its own; the window is expected to show it as a plain zero with
    // three decimals.
    device().current.pressure = std::nanf("");
    device().current.state = 0x00A5;
    pick("N22");
    EXPECT_EQ(CorrWin().text("StaticText12"), "0.000");
    EXPECT_EQ(CorrWin().text("StaticText14"), "00A5");
    // The same text is looked up once more on the label widget itself, so the stored text and the
    // visible one must agree.
    EXPECT_EQ(window->findChild<QLabel*>("StaticText14")->text(), "00A5");
    EXPECT_EQ(flagged(), (std::vector<int>{1, 15}));
}

TEST_F(ReadWindow, ReadAllWithEveryBoxClearedReadsOnlyTheParameters)
{
    // One handler serves both dialogs, since N13 opens the choice window and N17 the read window;
    // the address tells them apart.
    onOpen = [this](QDialog& d) {
        if (&d == choiceWindow.get()) {
            // A click toggles, so a box already clear is skipped or it would be set. Hidden boxes
            // are skipped too, which leaves the parameters box as it was.
            for (int n = 1; n <= 14; ++n)
                if (choiceWindow->box(n)->isVisible() && choiceWindow->box(n)->isChecked())
                    QTest::mouseClick(choiceWindow->box(n), Qt::LeftButton);
            choiceWindow->N2->trigger();
        } else if (&d == readWindow.get()) {
            EXPECT_EQ(readWindow->Label1->text(), "ЧИТАТЬ ВСЕ");
            QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);
        }
    };
    pick("N13");
    EXPECT_EQ(LinkCfg().ReadAllChoices, (std::array<bool, 13>{}));
    // Dropping the earlier traffic makes the counts below cover the N17 read alone.
    requests.clear();
    pick("N17");
    EXPECT_EQ(flagged(), std::vector<int>{1});
    EXPECT_EQ(requestsLike(0x20) + requestsLike(0x21), 0) << "no archive page";
    EXPECT_GT(requestsLike(0x40), 0);
    EXPECT_EQ(requestsLike(0x00), 2) << "only the identification";
    EXPECT_FALSE(St().ReadAllPending);
}

TEST_F(ReadWindow, ReadAllRunsTheChosenTasksInTaskOrder)
{
    // Entries 1, 6 and 7 stand for tasks 4, 12 and 14. The parameters have no entry here, yet task
    // 1 is expected as well.
    LinkCfg().ReadAllChoices = {false, true, false, false, false, false, true, true};   // daily, version, date
    pick("N17");
    EXPECT_EQ(flagged(), (std::vector<int>{1, 4, 12, 14}));
    // The tasks went out in ascending order after the parameters.
    std::vector<std::uint8_t> order;
    for (const QByteArray& r : requests) {
        // Bits 1 to 4 of the first byte carry the bus address, so the mask drops them: 0x42
        // becomes 0x40 and 0x23 becomes 0x21. Requests of kind 0x00 differ in their third byte,
        // which then serves as the tag.
        const std::uint8_t kind = std::uint8_t(r[0]) & 0xE1;
        const std::uint8_t tag = kind == 0x00 ? std::uint8_t(r[2]) : kind;
        // Neighbouring equal tags fold into one, so the expected order doesn't depend on how many
        // blocks or pages a task takes.
        if (order.empty() || order.back() != tag)
            order.push_back(tag);
    }
    EXPECT_EQ(order, (std::vector<std::uint8_t>{32, 0x40, 0x21, 48, 32}));
    EXPECT_GT(CorrectGrids().grid(ArchiveKind::Daily).recordCount(), 0);
    EXPECT_EQ(CorrWin().text("StaticText2").left(15), "ZEPT-SIM-01V47b");
}

TEST_F(ReadWindow, HiddenTasksWithoutARequestEndAtOnce)
{
    // Entries 11 and 12 stand for tasks 8 and 11, which have no request to send; they must still
    // be flagged, or the chain would wait for a reply and the window would stay open.
    LinkCfg().ReadAllChoices = {false, false, false, false, false, false, false, false, false, false, false, true,
                                true};   // hour state, alarm state
    pick("N17");
    EXPECT_EQ(flagged(), (std::vector<int>{1, 8, 11}));
    EXPECT_FALSE(readWindow->isVisible());
}

TEST_F(ReadWindow, HourlyArchiveComesIntoItsGridAsTheDeviceHoldsIt)
{
    pick("N3");
    const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
    ASSERT_FALSE(expected.hourly.isEmpty());
    // The grid may hold more rows than the list, so the comparison runs over the expected records.
    // Grid rows count from 1, list entries and columns from 0.
    ASSERT_GE(hourly.recordCount(), expected.hourly.size());
    for (int i = 0; i < expected.hourly.size(); ++i) {
        const QStringList want = expected.hourly[i].cells();
        QStringList got;
        for (int c = 0; c < want.size(); ++c)
            got << hourly.cell(i + 1, c);
        ASSERT_EQ(got, want) << "row " << i + 1;
    }
    EXPECT_EQ(flagged(), (std::vector<int>{1, 3}));
    EXPECT_EQ(readWindow->Gauge1->value(), readWindow->Gauge1->maximum()) << "ended at the empty records";
}

// Twenty days of hourly records: a read long enough to be stopped.
class LongRead : public CorrectSimTest {
protected:
    // Set in the constructor, so the value stands before SetUp runs. It gives 20 * 24 = 480 hourly
    // records, or 60 pages of eight.
    LongRead() { days = 20; }
};

TEST_F(LongRead, StopKeepsTheRowsDecodedSoFarAndTheWindowOpen)
{
    delayBankZeroPages();
    const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
    int rowsAtStop = 0;
    std::size_t requestsAtStop = 0;
    // Runs inside pick("N3"), while the locals it captures by reference are alive.
    onOpen = [&](QDialog& d) {
        if (&d != readWindow.get())
            return;
        startAndAwaitHourlyRows(16);
        QTest::mouseClick(readWindow->SpeedButton2, Qt::LeftButton);   // СТОП
        // Both counts are taken right after the click and are the baseline for the limits below:
        // one more request at most, and one page of eight rows.
        rowsAtStop = hourly.recordCount();
        requestsAtStop = requests.size();
        EXPECT_TRUE(readWindow->SpeedButton1->isEnabled());
        EXPECT_FALSE(readWindow->SpeedButton2->isEnabled());
        // The page in flight is still decoded; nothing follows it.
        ASSERT_TRUE(WaitUntil([] { return !ReplyTimer().isActive(); }, 5000));
        // The extra wait gives a page request that should not follow the time to show up.
        QTest::qWait(300);
        EXPECT_TRUE(readWindow->isVisible());
        EXPECT_LE(requests.size(), requestsAtStop + 1);
        QTest::mouseClick(readWindow->SpeedButton3, Qt::LeftButton);   // НЕТ
    };
    pick("N3");
    EXPECT_GE(hourly.recordCount(), rowsAtStop);
    EXPECT_LE(hourly.recordCount(), rowsAtStop + 8);
    // Fewer than 480 rows prove that the stop cut the read short.
    EXPECT_LT(hourly.recordCount(), 20 * 24);
    EXPECT_EQ(hourly.cell(1, 0), "00000");
}

// A stopped archive is not read: its rows so far stay, the task stays to be
// read with its flag clear, and closing the window by its title-bar button
// hands the read to the store that way.  Closing the window while a read
// runs stops it like "СТОП".
class StoppedRead : public LongRead {
protected:
    // Both ways of closing must end in the same state: task 3 pending, task 1 alone flagged, one
    // database write, and a part of the archive in the grid.
    void readHourlyAndClose(bool stopFirst)
    {
        delayBankZeroPages();
        const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
        std::size_t requestsAtClose = 0;
        onOpen = [&](QDialog& d) {
            if (&d != readWindow.get())
                return;
            startAndAwaitHourlyRows(16);
            if (stopFirst) {
                stopAndAwaitThePageInFlight();
                EXPECT_EQ(TasksSet(St().ReadTaskPending), std::vector<int>{3});
                EXPECT_EQ(flagged(), std::vector<int>{1});
            }
            // Counted just before closing, so a request already under way is not taken for a new
            // one.
            requestsAtClose = requests.size();
            readWindow->close();
        };
        pick("N3");
        EXPECT_EQ(dbWrites, std::vector<int>{5});
        // pick returns once the window is closed, but a reply may still be awaited; the state is
        // checked after that wait has ended.
        ASSERT_TRUE(WaitUntil([] { return !ReplyTimer().isActive(); }, 5000));
        QTest::qWait(300);
        EXPECT_LE(requests.size(), requestsAtClose + 1) << "pages went on after the window closed";
        EXPECT_EQ(TasksSet(St().ReadTaskPending), std::vector<int>{3});
        EXPECT_EQ(flagged(), std::vector<int>{1}) << "the hourly archive was not read whole";
        EXPECT_FALSE(St().ReadAllPending);
        EXPECT_GE(hourly.recordCount(), 16);
        EXPECT_LT(hourly.recordCount(), 20 * 24);
    }
};

TEST_F(StoppedRead, StopThenTheTitleBarButton) { readHourlyAndClose(true); }

TEST_F(StoppedRead, TheTitleBarButtonDuringTheRead) { readHourlyAndClose(false); }

} // namespace
