#pragma once
// The classic corrector behind a pseudo-terminal, on the Qt event loop:
// tests in the same process drive it, `sorn-sim classic` runs it for a
// person.

#include <QObject>
#include <QElapsedTimer>
#include <atomic>

#include "sim/lib/ClassicData.h"
#include "sim/lib/ClassicDevice.h"
#include "sim/lib/PtyLine.h"
#include "sim/lib/SimFaults.h"

namespace sim {

class ClassicSim : public QObject {
    Q_OBJECT
public:
    explicit ClassicSim(ClassicImage image = BuildClassicImage({}), QObject* parent = nullptr);

    bool start(QString* error = nullptr);
    void stop() { m_line.close(); }
    // Without start() the corrector has no line of its own (it sits behind
    // a simulated modem): feed() takes the bytes that reach it, and what it
    // sends comes out through output().
    void feed(const QByteArray& bytes) { onReceived(bytes); }
    QString portPath() const { return m_line.slavePath(); }

    ClassicDevice& device() { return m_device; }
    PtyLine& line() { return m_line; }
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }

    // The unasked alarm notice, at once.
    void sendAlarmNotice();

    int requests() const { return m_requests; }

    // Pace as a real line would: 10 bits a byte at `baud` both ways, and the
    // device's turnaround between a request's last byte and the reply's
    // first.  0 baud answers at once (the default).  byteByByte: every reply
    // byte is a write of its own.
    void setLinePace(int baud, qint64 turnaroundUs = 0, bool byteByByte = false);
    // The time the replies sent so far take on such a line: requests and
    // replies on the wire and the turnarounds (ns; 0 without a pace).
    qint64 lineNs() const { return m_lineNs.load(); }
    int pacedReplies() const { return m_pacedReplies.load(); }

signals:
    // Every request frame taken, and what went out for it (empty when the
    // device kept silent); `notes` names the faults applied.
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);
    void ignored(const QByteArray& bytes, const QString& why);
    void sentUnasked(const QByteArray& bytes);
    void output(const QByteArray& bytes, int delayMs, int byteGapMs);

private:
    void onReceived(const QByteArray& bytes);
    void put(const QByteArray& bytes, int delayMs = 0, int byteGapMs = 0, qint64 leadNs = 0);

    ClassicDevice m_device;
    PtyLine m_line;
    FaultSet m_faults;
    RequestSplitter m_splitter;
    QElapsedTimer m_lastByte;
    int m_requests = 0;
    qint64 m_turnaroundNs = 0;
    // Read by a benchmark while the simulator runs on its own thread.
    std::atomic<qint64> m_lineNs{0};
    std::atomic<int> m_pacedReplies{0};
};

}  // namespace sim
