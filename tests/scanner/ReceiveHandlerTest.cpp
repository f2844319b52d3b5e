// The scan port's received-data handler fed directly, without a port: how
// answers that come in pieces are collected and judged.
#include "scanner/PortScan.h"
#include "scanner/ProbeFrames.h"
#include "support/Support.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tamlo;

namespace {

// Appends the inverted byte sum, so the handler sees a frame with a right check.
QByteArray framed(QByteArray head)
{
    quint8 sum = 0;
    for (char c : head)
        sum = quint8(sum + quint8(c));
    head.append(char(~sum));
    return head;
}

// Holds a PortScan that has no open port and collects its log lines with their colours. Tests set
// the probe's state through asked() and then pass bytes to the handler as if the port had
// delivered them.
class Handler : public SornTest {
protected:
    Handler()
    {
        QObject::connect(&scan, &PortScan::logLine, [this](const QString& t, int c) { lines.push_back({t, c}); });
    }
    // A request just went out in `kind`'s probe.
    void asked(ScanKind kind, int probeState = 3, int probeStep = 2)
    {
        // Sets what the handler reads when it judges an answer. Port 4 is where COM4 in the
        // expected modem line comes from, and 34 is the corrector's full frame. Clearing
        // AnswerSeen and the collected text lets one test ask several times without leftovers.
        scan.setKind(kind);
        scan.st().ProbeState = std::uint8_t(probeState);
        scan.st().ProbeStep = std::uint8_t(probeStep);
        scan.st().ScanPort = 4;
        scan.st().ExpectedAnswerLength = 34;
        scan.st().AnswerSeen = false;
        scan.st().ScanRxText.clear();
    }
    PortScan scan;
    std::vector<std::pair<QString, int>> lines;
};

}  // namespace

TEST_F(Handler, NoiseInTheFirstTwoBytesIsThrownAway)
{
    asked(ScanKind::Corrector);
    const QByteArray answer = framed(QByteArray(1, '\0') + QByteArray("Sorn-7").leftJustified(32, ' '));
    scan.BComPort_ContRxChar(QByteArray(1, '\0'));
    EXPECT_EQ(scan.st().ScanRxText.size(), 1);
    // The second byte makes the pair 00 FF, which is no answer's beginning, so both bytes go. A
    // single byte, even FF, has to wait for its neighbour.
    scan.BComPort_ContRxChar(QByteArray(1, char(0xFF)));
    EXPECT_TRUE(scan.st().ScanRxText.isEmpty());
    scan.BComPort_ContRxChar(QByteArray("\xFF", 1));   // one byte alone is kept
    EXPECT_EQ(scan.st().ScanRxText.size(), 1);
    // The lone FF would otherwise stand in front of the real answer.
    scan.st().ScanRxText.clear();
    // 20 of 34 bytes leave the answer open; the other 14 complete it. Accepting it empties the
    // collected text and keeps the 32 identification bytes.
    scan.BComPort_ContRxChar(answer.left(20));
    EXPECT_FALSE(scan.st().AnswerSeen);
    scan.BComPort_ContRxChar(answer.mid(20));
    EXPECT_TRUE(scan.st().AnswerSeen);
    EXPECT_TRUE(scan.st().ScanRxText.isEmpty());
    EXPECT_EQ(scan.st().ScanIdentText, answer.mid(1, 32));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, LogBlue);
}

TEST_F(Handler, ABadCorrectorAnswerStaysUntilTheNextRequest)
{
    asked(ScanKind::Corrector);
    QByteArray answer = framed(QByteArray(1, '\0') + QByteArray("Sorn-7").leftJustified(32, ' '));
    // The length is right and the check is not. The handler neither logs nor discards such an
    // answer, so the 34 bytes are still there afterwards.
    answer.back() = char(answer.back() ^ 0x10);
    scan.BComPort_ContRxChar(answer);
    EXPECT_FALSE(scan.st().AnswerSeen);
    EXPECT_EQ(scan.st().ScanRxText, answer);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Handler, AdapterAnswerIsJudgedFromTheThirdTickAndTheFifthByte)
{
    const QByteArray answer = framed("\xCC QVU-4-16 u216");
    // The same complete answer is ignored at ProbeState 4 and judged at 5.
    asked(ScanKind::Adapter, 4);
    scan.BComPort_ContRxChar(answer);
    EXPECT_FALSE(scan.st().AnswerSeen) << "too early";

    asked(ScanKind::Adapter, 5);
    // CC 01 02 and its check 30 form a correct frame, so it is the length of four that keeps it
    // from being judged.
    const QByteArray four = framed("\xCC\x01\x02");
    scan.BComPort_ContRxChar(four);
    EXPECT_FALSE(scan.st().AnswerSeen) << "four bytes are not judged";
    scan.st().ScanRxText.clear();
    // The first four of 16 bytes wait; the remaining twelve bring the count past five and the
    // whole is judged.
    scan.BComPort_ContRxChar(answer.left(4));
    EXPECT_FALSE(scan.st().AnswerSeen);
    scan.BComPort_ContRxChar(answer.mid(4));
    EXPECT_TRUE(scan.st().AnswerSeen);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::make_pair(PrintableText(answer), int(LogBlue)));
}

TEST_F(Handler, ModemOkIsLoggedByTheStepItAnswers)
{
    asked(ScanKind::Modem, 3, 0);
    // The modem's echo of the command is no answer; the OK that follows completes it.
    scan.BComPort_ContRxChar("AT&F\r");
    EXPECT_FALSE(scan.st().AnswerSeen);
    scan.BComPort_ContRxChar("\r\nOK\r\n");
    EXPECT_TRUE(scan.st().AnswerSeen);

    // Step 1 is the answer to ATI0. The identification alone does not count until OK has come.
    asked(ScanKind::Modem, 13, 1);
    scan.BComPort_ContRxChar("ATI0\r\r\nSIM MODEM 2.1\r\n");
    EXPECT_FALSE(scan.st().AnswerSeen);
    scan.BComPort_ContRxChar("\r\nOK\r\n");
    EXPECT_TRUE(scan.st().AnswerSeen);

    asked(ScanKind::Modem, 3, 0);
    scan.BComPort_ContRxChar("AT&F\r\r\nERROR\r\n");
    EXPECT_FALSE(scan.st().AnswerSeen);

    // Step 0 logs the port, step 1 the answer itself. Dropping the control bytes runs echo,
    // identification and OK together in one line. The ERROR answer adds nothing.
    const std::vector<std::pair<QString, int>> expected = {{"модем порт - COM4", LogBlue},
                                                           {"ATI0SIM MODEM 2.1OK", LogBlue}};
    EXPECT_EQ(lines, expected);
}
