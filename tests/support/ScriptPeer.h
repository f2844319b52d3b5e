#pragma once
// A device played by the test on the master side of a pseudo-terminal: it
// cuts the requests out of what arrives, keeps them, and answers each as the
// test's script says.  How a request is cut out depends on the device.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <functional>

class ScriptPeer : public QObject {
public:
    // The reply to the n-th (0-based) request; empty: silence.
    using Script = std::function<QByteArray(const QByteArray& request, int nth)>;
    // The length of the request that starts the buffer: 0 while it is still
    // incomplete, -1 when the first byte is noise to drop.
    using Cut = std::function<int(const QByteArray& buffer)>;

    ScriptPeer(int masterFd, Cut cut, Script script);

    QList<QByteArray> requests;
    // After each request was answered (or not).
    std::function<void(int nth)> afterRequest;

private:
    void onReadable();

    int m_fd;
    Cut m_cut;
    Script m_script;
    QByteArray m_buf;
    QSocketNotifier m_notifier;
};
