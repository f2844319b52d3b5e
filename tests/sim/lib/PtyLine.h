#pragma once
// The device end of a pseudo-terminal.  The program opens the slave as its
// serial port; the simulator reads and writes the master on the Qt event
// loop.  The simulator keeps a slave descriptor of its own, so that the
// program may close and reopen its port without the master seeing a hang-up.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

class QSocketNotifier;

namespace sim {

class PtyLine : public QObject {
    Q_OBJECT
public:
    explicit PtyLine(QObject* parent = nullptr);
    ~PtyLine() override;

    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Queues bytes for the line: after delayMs (and leadNs), and with
    // byteGapMs between bytes when that is not 0.  Queued chunks go out in order.
    void send(const QByteArray& bytes, int delayMs = 0, int byteGapMs = 0, qint64 leadNs = 0);

    // A real line's pace for the chunks without a byte gap: each byte takes
    // bitsPerByte bits at bitsPerSecond and reaches the other end when its
    // last bit has; 0 bits per second sends at once (the default).  Bytes
    // that are due together go out in one write, unless byteByByte: then
    // every byte is a write of its own, as a UART hands them over.
    void setLinePace(int bitsPerSecond, int bitsPerByte = 10, bool byteByByte = false);
    int linePace() const { return m_bitsPerSecond; }
    // Nanoseconds that n bytes take on the line at its pace (0 without one).
    qint64 wireNs(qint64 n) const;
    bool busy() const { return !m_queue.empty(); }
    int writes() const { return m_writes; }   // write calls so far

signals:
    void received(const QByteArray& bytes);

private:
    struct Chunk {
        QByteArray bytes;
        int delayMs;
        int byteGapMs;
        qint64 leadNs = 0;
        bool started = false;
        qint64 startNs = 0;   // paced: when the first byte's first bit goes
        qint64 written = 0;   // paced: bytes out so far
    };
    void readMaster();
    void pump();
    // One step of a paced chunk; false when it waits for its time.
    bool pumpPaced(Chunk& c);

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    std::deque<Chunk> m_queue;
    QTimer m_timer;
    int m_writes = 0;
    int m_bitsPerSecond = 0;
    int m_bitsPerByte = 10;
    bool m_byteByByte = false;
    QElapsedTimer m_clock;
};

}  // namespace sim
