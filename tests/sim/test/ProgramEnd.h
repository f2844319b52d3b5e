#pragma once
// The program's end of a simulator's pseudo-terminal, for the simulator's
// own tests: opens the slave as a serial port would and reads with the
// event loop running, so that a simulator in the same process can answer.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class ProgramEnd {
public:
    ProgramEnd() = default;
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;
    ~ProgramEnd();

    bool open(const QString& path);
    void close();
    bool write(const QByteArray& bytes);
    // Waits (pumping events) until n bytes have come; answers what came.
    QByteArray read(int n, int timeoutMs = 5000);
    // Writes the frame and reads as read() does.
    QByteArray ask(const QByteArray& frame, int replyLength, int timeoutMs = 5000);
    // What has come so far, without waiting.
    QByteArray readNow();

private:
    void pull();
    int m_fd = -1;
    QByteArray m_buf;
};

// Starts the sorn-sim command and waits until the port link it makes leads
// somewhere; false when it does not come up, with what it said in `why`.
bool StartSornSim(QProcess& p, const QStringList& args, const QString& link, QString* why);
// Ends it as Ctrl-C does; false unless it ends with 0.  Its output goes to
// `out`.
bool InterruptSornSim(QProcess& p, QString* out);
