#include "common/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>

#include "common/Clock.h"

void DelayMs(int ms)
{
    const std::uint32_t start = TickMs();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sleeps in the event dispatcher instead of spinning; the timer only
    // bounds the sleep when no other event arrives.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        const std::int64_t elapsed = static_cast<std::uint32_t>(TickMs() - start);
        if (ms <= elapsed)
            return;
        wake.start(static_cast<int>(ms - elapsed));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
