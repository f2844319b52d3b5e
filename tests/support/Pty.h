#pragma once
// Pseudo-terminals standing in for serial ports.  The test (or a simulator)
// holds the master side; the program opens the slave through Ports/COMn in
// its program folder, as it would open a real port.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads from a non-blocking fd until count bytes arrived (count < 0: no
// limit) or timeoutMs passed.  Qt events are pumped meanwhile, so that a port
// of the program on this thread gets its writes out.
QByteArray ReadFd(int fd, int count, int timeoutMs);
// Writes all bytes within timeoutMs, pumping events; true when all went out.
bool WriteFd(int fd, const QByteArray& bytes, int timeoutMs);

class PtyPair {
public:
    PtyPair();   // both sides raw; reports a test failure when no pty is had
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

    bool write(const QByteArray& bytes, int timeoutMs = 1000) { return WriteFd(m_master, bytes, timeoutMs); }
    // Up to count bytes that the program sent, waiting at most timeoutMs.
    QByteArray read(int count, int timeoutMs = 1000) { return ReadFd(m_master, count, timeoutMs); }
    // Everything that arrives within ms (what is already there for 0).
    QByteArray readFor(int ms) { return ReadFd(m_master, -1, ms); }

    // Makes <programDir>/Ports/COMn a link to the slave (replacing what was
    // there) and answers the link path; removed again with the pair.
    QString linkAs(const QString& programDir, int n);

    // The pair keeps the slave open so that the master never sees a hang-up
    // between the program's opens; releasing it lets a close hang up the line.
    void releaseSlave();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QStringList m_links;
};

// A tty opened directly (raw, non-blocking): another program holding a port,
// or the far side of a line in tests that have no serial layer yet.
class RawPort {
public:
    RawPort() = default;
    // exclusive: TIOCEXCL, so that further opens fail as with a busy port.
    explicit RawPort(const QString& path, bool exclusive = false) { open(path, exclusive); }
    ~RawPort() { close(); }
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    bool open(const QString& path, bool exclusive = false);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    bool write(const QByteArray& bytes, int timeoutMs = 1000) { return WriteFd(m_fd, bytes, timeoutMs); }
    QByteArray read(int count, int timeoutMs = 1000) { return ReadFd(m_fd, count, timeoutMs); }
    QByteArray readFor(int ms) { return ReadFd(m_fd, -1, ms); }

private:
    int m_fd = -1;
};
