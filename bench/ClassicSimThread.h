// The classic simulator with 40 days of data (one in the smoke run) on a
// thread and event loop of its own, its line paced as a real one: 10 bits a
// byte at the link speed and a device turnaround per reply.
#pragma once
#include "Bench.h"

#include <QDateTime>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "sim/lib/ClassicSim.h"

#include <QDir>
#include <QFile>

namespace bench {

class ClassicSimThread : public QThread {
public:
    // `prepare` runs on the simulator's thread before it starts serving.
    ClassicSimThread(int baud, qint64 turnaroundUs, bool byteByByte,
                     std::function<void(sim::ClassicSim&)> prepare = {})
        : m_baud(baud), m_turnaroundUs(turnaroundUs), m_byteByByte(byteByByte), m_prepare(std::move(prepare))
    {
    }
    ~ClassicSimThread() override
    {
        quit();
        wait();
    }
    QString portPath() const { return m_path; }
    qint64 lineNs() const
    {
        const sim::ClassicSim* s = m_sim.load();
        return s ? s->lineNs() : 0;
    }
    int replies() const
    {
        const sim::ClassicSim* s = m_sim.load();
        return s ? s->pacedReplies() : 0;
    }
    bool startAndWait()
    {
        start();
        m_ready.acquire();
        return !m_path.isEmpty();
    }

protected:
    void run() override
    {
        sim::ClassicDataOptions o;
        o.until = QDateTime(QDate(2025, 2, 1), QTime(6, 0), Qt::UTC);
        o.days = bench::Size(40, 1);
        auto s = std::make_unique<sim::ClassicSim>(sim::BuildClassicImage(o));
        if (m_prepare)
            m_prepare(*s);
        if (s->start()) {
            s->setLinePace(m_baud, m_turnaroundUs, m_byteByByte);
            m_path = s->portPath();
            m_sim = s.get();
        }
        m_ready.release();
        exec();
        m_sim = nullptr;
    }

private:
    int m_baud;
    qint64 m_turnaroundUs;
    bool m_byteByByte;
    std::function<void(sim::ClassicSim&)> m_prepare;
    QString m_path;
    std::atomic<sim::ClassicSim*> m_sim{nullptr};
    QSemaphore m_ready;
};

// A fresh program state in `folder` whose COM1 leads to the simulator, the
// link settings on that line at `baud` with the pause as laid out, and every
// message box answered with `answer`.
inline void UseSimulatorOnCom1(const QString& folder, const ClassicSimThread& sim, int baud, MsgResult answer)
{
    ResetProgramState();
    St().ExeDir = folder + u'/';
    SetMsgBoxHandler([answer](const QString&, const QString&, MsgIcon, MsgButtons) { return answer; });
    QDir().mkpath(folder + QStringLiteral("/Ports"));
    QFile::link(sim.portPath(), folder + QStringLiteral("/Ports/COM1"));
    LinkSettings& cfg = LinkCfg();
    cfg.ComboBox_nRS232 = QStringLiteral("COM1");
    cfg.ComboBox1 = QString::number(baud);
    cfg.SpinEdit4 = QStringLiteral("2000");
    cfg.SpinEdit1 = QStringLiteral("3");
    cfg.eTM_WaitWr = LinkSettings{}.eTM_WaitWr;
}

// The run's time and its line time: every request answered is one send, each
// after the settings' pause, then the bytes and the turnaround on the wire.
inline void ReportLineTime(benchmark::State& state, const ClassicSimThread& sim, double programSeconds)
{
    const double pauseSeconds = sim.replies() * St().SendPauseMs / 1e3;
    const double lineSeconds = double(sim.lineNs()) / 1e9 + pauseSeconds;
    state.SetIterationTime(programSeconds);
    state.counters["program_s"] = programSeconds;
    state.counters["line_s"] = lineSeconds;
    state.counters["pause_s"] = pauseSeconds;
    state.counters["ratio"] = programSeconds / lineSeconds;
    state.counters["replies"] = sim.replies();
}

}   // namespace bench
