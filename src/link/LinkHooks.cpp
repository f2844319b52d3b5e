/*
 * Keeps one hook table for the whole program and creates timers on demand, leaving the caller to
 * start them.
 */
#include "link/LinkHooks.h"

#include <QCoreApplication>
#include <QTimer>

LinkHooks& LinkHook()
{
    static LinkHooks h;
    return h;
}

QTimer& LinkTimer(QTimer*& slot, int intervalMs, void (*onTimeout)())
{
    // A filled slot ignores the interval and handler passed, so later calls cannot retune the
    // timer.
    if (!slot) {
        slot = new QTimer(QCoreApplication::instance());
        slot->setSingleShot(true);
        slot->setInterval(intervalMs);
        QObject::connect(slot, &QTimer::timeout, onTimeout);
    }
    return *slot;
}

QTimer& LinkPeriodicTimer(QTimer*& slot, int intervalMs, void (*onTimeout)())
{
    QTimer& t = LinkTimer(slot, intervalMs, onTimeout);
    t.setSingleShot(false);
    return t;
}
