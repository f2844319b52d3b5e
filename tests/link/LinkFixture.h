#pragma once
// A program folder whose COM1 is a pseudo-terminal: the test holds the master
// side and plays the corrector with hand-made bytes.  The link hooks record
// what the layer tells the windows above it.

#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"
#include "support/Support.h"

#include <QTimer>
#include <vector>

// Status 0, the payload and the classic check.
QByteArray GoodReply(const QByteArray& payload);

class LinkTest : public SornTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings of the classic panel, then the port opened from them.
    bool openLink(int readTimeoutMs, int repeats);

    // The next n bytes the program sent; empty after a second of silence.
    QByteArray frame(int n) { return pty.read(n, 2000); }
    void reply(const QByteArray& bytes) { ASSERT_TRUE(pty.write(bytes)); }
    // Ports/COMn points nowhere: a port that is not there.
    void linkMissing(int n);
    // Waits for the exchange to settle: the reply timer stopped or ExchAbort.
    bool waitIdle(int ms = 3000);

    PtyPair pty;

    // What the hooks saw.
    std::vector<int> errors;          // exchange error codes
    std::vector<QByteArray> errorReplies;
    std::vector<QByteArray> txFrames;
    std::vector<QByteArray> rxFrames;
    int noLinkShown = 0;
    int noLinkHidden = 0;
    int alarmNotices = 0;
    int alarmReads = 0;
    int dialogsEnded = 0;
    int fieldsLocked = 0;
    int portInitWindows = 0;
};
