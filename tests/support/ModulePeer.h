#pragma once
// A scripted communication module on the master side of a pseudo-terminal.
// It cuts the program's requests out of what arrives (wake-up bytes and other
// noise are skipped) and answers each one as the test's script says.  The
// answers are put together here byte by byte, with a CRC of the test's own,
// so that nothing of the program's frame code is reused.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>

// CRC-16/MODBUS, low byte first, written out for the tests.
QByteArray TestCrc16(const QByteArray& bytes);

struct ModEcho {
    std::uint8_t code = 0;
    QByteArray task = QByteArray(4, '\0');   // answer bytes 10-13
    std::uint8_t index = 0, num = 0;
    QByteArray phone = QByteArray(4, '\0');  // answer bytes 24-27
};

// One answer of the module: tag 0x96 "QNS", length, echo fields, command,
// payload, CRC.
QByteArray ModAnswer(std::uint8_t cmd, const QByteArray& payload = {}, const ModEcho& echo = {});

class ModulePeer : public QObject {
public:
    // The answer to the n-th (0-based) request with this command; empty: silence.
    using Script = std::function<QByteArray(std::uint8_t cmd, int nth)>;

    ModulePeer(int masterFd, Script script);

    QList<QByteArray> requests;                // whole request frames, in order
    QList<int> commands() const;               // their command bytes
    // Called after each request was answered (or not).
    std::function<void(std::uint8_t cmd)> afterRequest;

private:
    void onReadable();

    int m_fd;
    Script m_script;
    QByteArray m_buf;
    QSocketNotifier m_notifier;
};
