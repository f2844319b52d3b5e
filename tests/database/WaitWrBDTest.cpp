// The write window: its stop keys and button, the job inside it, and the
// hand-over of a finished read that opens it.
#include "ArcWriteFixture.h"

#include "database/WaitWrBD.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Adds one day of archive rows to the write fixture and makes sure that no window hook outlives a
// test.
class WaitWrBDTest : public ArcWriteTest {
protected:
    void TearDown() override
    {
        // The hooks are global: a ProgramInTray left behind would keep the window from opening in
        // later tests.
        WaitWrBDHook() = WaitWrBDHooks{};
        ArcWriteTest::TearDown();
    }
    void FillDay()
    {
        // Hours are padded to two digits, so h = 7 gives "07:00" and the rows run from "00:00" to
        // "23:00".
        for (int h = 0; h < 24; ++h)
            AddRow(ArchiveKind::Hourly, Hour(h, "01.03.2024", QStringLiteral("%1:00").arg(h, 2, 10, QChar('0'))));
        AddRow(ArchiveKind::Daily, Day(0, "01.03.2024"));
    }
};

}   // namespace

TEST_F(WaitWrBDTest, F10SpaceAndTheButtonAskBeforeStopping)
{
    TWaitWr_BD w;
    // With the timer stopped the job cannot start by itself, and the test alone decides what
    // happens.
    w.Timer_Init.stop();
    w.show();
    EXPECT_EQ(w.size(), QSize(460, 104));
    EXPECT_EQ(w.Panel2->text(), "Контроль и запись базы данных");
    EXPECT_EQ(w.sbExit->toolTip(), "Останов");

    msgs.answer = MsgResult::No;
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(ArcWr().DbWriteStop);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Запись БД остановить?");
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);

    QTest::keyClick(&w, Qt::Key_A);   // any other key asks nothing
    EXPECT_EQ(msgs.boxes.size(), 1u);

    msgs.answer = MsgResult::Yes;
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_TRUE(ArcWr().DbWriteStop);
    // Cleared so that the next check proves the button's own effect and not that of Space.
    ArcWr().DbWriteStop = false;
    w.sbExit->click();
    EXPECT_TRUE(ArcWr().DbWriteStop);
    // One question each for F10, Space and the button.
    EXPECT_EQ(msgs.boxes.size(), 3u);
}

TEST_F(WaitWrBDTest, AStopBeforeTheJobWritesNothingAndClosesTheWindow)
{
    FillDay();
    St().DbWritePending = true;
    TWaitWr_BD w;
    w.Timer_Init.stop();
    w.show();
    ArcWr().DbWriteStop = true;
    w.Timer_InitTimer();   // a new window forgets an old stop
    EXPECT_FALSE(ArcWr().DbWriteStop);
    // Holds the job back until the stop key has been pressed; the test then starts it by hand.
    w.Timer_Start.stop();
    QTest::keyClick(&w, Qt::Key_F10);   // answered Yes
    w.Timer_StartTimer();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(St().DbWritePending);
    EXPECT_TRUE(Rows(Kind::Hour).empty());
    EXPECT_TRUE(Rows(Kind::BookQ).empty());
}

TEST_F(WaitWrBDTest, AClassicReadClosingStoresItsArchivesInTheWindow)
{
    FillDay();
    InstallWaitWrBDWindow();
    StartDbWrite(5);
    // The job runs from timers, so the test keeps processing events until the pending flag drops.
    ASSERT_TRUE(WaitUntil([] { return !St().DbWritePending; }));
    EXPECT_EQ(Rows(Kind::Hour).size(), 24u);
    EXPECT_EQ(Rows(Kind::Day).size(), 1u);
    EXPECT_EQ(Column(Kind::BookQ, 7), QStringList({"кабель"}));
    EXPECT_EQ(ArcWr().GaugeMax, CountArchiveGridRows());
    EXPECT_EQ(ArcWr().GaugePos, ArcWr().GaugeMax - 1);   // 1 % short of the end, as it always stops
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WaitWrBDTest, WithTheProgramInTheTrayTheJobRunsWithoutTheWindow)
{
    FillDay();
    WaitWrBDHook().ProgramInTray = [] { return true; };
    St().DbWritePending = true;
    // No waiting follows: the job has to be complete when this call returns.
    ShowWaitWrBDModal();
    EXPECT_FALSE(St().DbWritePending);
    EXPECT_EQ(Rows(Kind::Hour).size(), 24u);
}

TEST_F(WaitWrBDTest, F10DuringALongWriteStopsItAtTheNextEventPass)
{
    for (int h = 0; h < 300; ++h) {
        // One row per hour across day borders: h = 24 is 02.03.2024 00:00, and the last, h = 299,
        // is 13.03.2024 11:00.
        const QDateTime at = NaiveDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(3600LL * h);
        AddRow(ArchiveKind::Hourly, Hour(h, at.toString("dd.MM.yyyy"), at.toString("HH:mm")));
    }
    AddRow(ArchiveKind::Daily, Day(0, "02.03.2024"));
    St().DbWritePending = true;
    TWaitWr_BD w;
    w.Timer_Init.stop();
    w.show();
    w.Timer_InitTimer();
    w.Timer_Start.stop();
    msgs.answer = MsgResult::Yes;
    // The key waits in the queue until the job's first event pass.
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_F10); });
    // Runs the whole job inside this call, so the queued key can only be handled when the job
    // itself processes events.
    w.Timer_StartTimer();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Запись БД остановить?");
    // A stopped write leaves nothing behind, not even rows of the kinds handled first.
    for (int kind : {Kind::Hour, Kind::Day, Kind::BookQ})
        EXPECT_TRUE(Rows(kind).empty()) << kind;
    EXPECT_FALSE(w.isVisible());
}
