#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "common/Wait.h"

TEST(WaitTest, ZeroOrNegativeReturnsAfterOnePassOfEvents)
{
    for (int ms : {0, -5, -1000000}) {
        bool queued = false;
        bool zeroTimer = false;
        QMetaObject::invokeMethod(qApp, [&] { queued = true; }, Qt::QueuedConnection);
        QTimer::singleShot(0, qApp, [&] { zeroTimer = true; });
        DelayMs(ms);
        EXPECT_TRUE(queued) << ms;
        EXPECT_TRUE(zeroTimer) << ms;
    }
    QCoreApplication::processEvents();
}

TEST(WaitTest, TimersRunInsideTheWaitWhichLastsAtLeastItsTime)
{
    int ticks = 0;
    bool fired = false;
    QTimer repeating;
    QObject::connect(&repeating, &QTimer::timeout, [&] { ++ticks; });
    repeating.start(2);
    QTimer::singleShot(5, qApp, [&] { fired = true; });

    const std::uint32_t start = TickMs();
    DelayMs(30);
    const std::uint32_t elapsed = TickMs() - start;

    EXPECT_TRUE(fired);
    EXPECT_GE(ticks, 2);   // the caller's own timer keeps ticking
    EXPECT_GE(elapsed, 30u);
}

TEST(WaitTest, WaitsNestInsideHandlers)
{
    // a handler that waits itself, while the outer wait runs
    bool innerDone = false;
    bool outerDoneBeforeInner = false;
    QTimer::singleShot(2, qApp, [&] {
        DelayMs(25);
        innerDone = true;
    });
    const std::uint32_t start = TickMs();
    DelayMs(5);
    outerDoneBeforeInner = !innerDone;
    EXPECT_FALSE(outerDoneBeforeInner);
    EXPECT_GE(TickMs() - start, 25u);   // the inner wait alone; the timer may fire before 2 ms have passed since start
}
