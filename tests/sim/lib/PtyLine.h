#pragma once
// The device end of a pseudo-terminal.  The program opens the slave as its
// serial port; the simulator reads and writes the master on the Qt event
// loop.  The simulator keeps a slave descriptor of its own, so that the
// program may close and reopen its port without the master seeing a hang-up.

#include <QByteArray>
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

    // Queues bytes for the line: after delayMs, and with byteGapMs between
    // bytes when that is not 0.  Queued chunks go out in order.
    void send(const QByteArray& bytes, int delayMs = 0, int byteGapMs = 0);
    bool busy() const { return !m_queue.empty(); }
    int writes() const { return m_writes; }   // write calls so far

signals:
    void received(const QByteArray& bytes);

private:
    struct Chunk {
        QByteArray bytes;
        int delayMs;
        int byteGapMs;
        bool started = false;
    };
    void readMaster();
    void pump();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    std::deque<Chunk> m_queue;
    QTimer m_timer;
    int m_writes = 0;
};

}  // namespace sim
