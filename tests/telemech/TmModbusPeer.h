#pragma once
// A telemechanics unit played by the test on the master side of a
// pseudo-terminal: it cuts the Modbus requests out of what arrives, keeps
// them, and answers each as the test's script says.  Replies are put
// together here byte by byte with the test's own CRC, so nothing of the
// program's frame code is reused.

#include "support/LeBytes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>

QByteArray HexBytes(const char* hex);
// body + CRC-16/MODBUS, low byte first.
QByteArray Sealed(const QByteArray& body);
// A read-input-registers reply of address 1 carrying `data`.
QByteArray ReadReply(const QByteArray& data, std::uint8_t address = 1);

class TmModbusPeer : public QObject {
public:
    // The reply to the n-th (0-based) request; empty: silence.
    using Script = std::function<QByteArray(const QByteArray& request, int nth)>;

    TmModbusPeer(int masterFd, Script script);

    QList<QByteArray> requests;
    // After each request was answered (or not).
    std::function<void(int nth)> afterRequest;

private:
    void onReadable();

    int m_fd;
    Script m_script;
    QByteArray m_buf;
    QSocketNotifier m_notifier;
};
