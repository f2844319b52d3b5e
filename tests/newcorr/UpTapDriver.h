#pragma once
// Runs the valve window on a clock of the test's own: the window's timers
// never fire by themselves (their intervals are out of reach), and the driver
// calls each running timer's handler when its interval has passed on the
// test's clock.  A hook between the ticks lets a test act at a given moment
// (a key, a device reply) and pump events for a reply on the line.

#include "newcorr/UpTap.h"
#include "platform/ModalRunner.h"

#include <QTimer>
#include <functional>

struct ValveRun {
    bool closed = false;
    int closedAtMs = -1;      // the test clock when the window closed
    int result = -1;
};

class UpTapDriver {
public:
    // Called every 50 ms of the test clock, before the timers of that moment.
    std::function<void(TfUpTap& w, int ms)> each;
    int limitMs = 400000;
    ValveRun run;

    UpTapDriver()
    {
        m_prev = SetModalRunner([this](QDialog& d) {
            drive(static_cast<TfUpTap&>(d));
            return d.result();
        });
    }
    ~UpTapDriver() { SetModalRunner(m_prev); }

private:
    void drive(TfUpTap& w)
    {
        QObject::connect(&w, &QDialog::finished, &w, [this](int r) {
            run.closed = true;
            run.result = r;
            run.closedAtMs = m_now;
        });
        struct Slot {
            QTimer* timer;
            void (TfUpTap::*handler)();
            int interval;
            int due = 0;
        };
        std::vector<Slot> timers = {
            {w.tInit, &TfUpTap::tInitTimer, 50},
            {w.tStep, &TfUpTap::tStepTimer, 1000},
            {w.tRdSostTap, &TfUpTap::tRdSostTapTimer, 100},
            {w.tWrUprTap, &TfUpTap::tWrUprTapTimer, 100},
            {w.tUprTapStop, &TfUpTap::tUprTapStopTimer, 100},
        };
        for (Slot& s : timers) {
            EXPECT_EQ(s.timer->interval(), s.interval) << s.timer->objectName().toStdString();
            s.timer->setInterval(24 * 3600 * 1000);
            s.due = s.interval;
        }
        // A timer started anew counts its interval from that moment.
        std::vector<bool> wasActive(timers.size());
        for (std::size_t i = 0; i < timers.size(); ++i)
            wasActive[i] = timers[i].timer->isActive();
        for (int ms = 0; ms <= limitMs && !run.closed; ms += 50) {
            m_now = ms;
            if (each)
                each(w, ms);
            for (std::size_t i = 0; i < timers.size() && !run.closed; ++i) {
                Slot& s = timers[i];
                const bool active = s.timer->isActive();
                if (active && !wasActive[i])
                    s.due = ms + s.interval;
                wasActive[i] = active;
                if (active && ms >= s.due) {
                    s.due = ms + s.interval;
                    (w.*s.handler)();
                    wasActive[i] = s.timer->isActive();
                }
            }
        }
    }

    ModalRunner m_prev;
    int m_now = 0;
};
