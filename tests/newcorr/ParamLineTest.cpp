// Dictionary writes on a real line (a pseudo-terminal on COM1): a password
// entry goes out once, whether the device answers or not.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/WrRdSpP.h"
#include "common/Wait.h"
#include "link/LinkTexts.h"
#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives dictionary writes over a pseudo-terminal and compares the bytes that leave the line with
// the request frame the program keeps. Each test sends one write through SendParamWrite, then
// either stays silent while sentUntilGivenUp collects the traffic or plays the device by writing
// an acknowledgement. The outcome is read from the shared access level, the reply timer and the
// recorded message boxes.
class ParamLine : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        setLine(false, "60");
        Cls().MbAddrDefault = 1;
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("123456"));
    }
    void TearDown() override
    {
        CorrWin().clear();
        Cls().AccessLevel = 0;
        NcLineTest::TearDown();
    }
    // Everything the program sends until the line has given up.
    QByteArray sentUntilGivenUp()
    {
        QByteArray sent;
        // Reading inside the condition gathers repeats while the line is still waiting. The
        // inactive reply timer marks the end, and the last read picks up bytes still on their way.
        WaitUntil([&] {
            sent += pty.readFor(0);
            return !NewCorrReplyTimer().isActive();
        }, 3000);
        return sent + pty.readFor(100);
    }

    PtyPair pty;
};

TEST_F(ParamLine, SilentDeviceGetsOnePasswordFrameAndTheWarning)
{
    ParCmd().ParCode = 48;
    ASSERT_TRUE(SendParamWrite(48, QStringLiteral("1234")));
    const QByteArray frame = NcLine().NewCRequestFrame;
    // Address, function, register (2), word count (2), byte count, serial (4), value (4) and CRC
    // (2) make 17 bytes.
    ASSERT_EQ(frame.size(), 17);
    EXPECT_EQ(sentUntilGivenUp(), frame);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, LinkText(LinkMsg::NoAnswer));
    EXPECT_EQ(Cls().AccessLevel, 0);
}

TEST_F(ParamLine, OtherWritesAreRepeatedByTheLine)
{
    ASSERT_TRUE(SendParamWrite(27, QStringLiteral("5")));
    const QByteArray frame = NcLine().NewCRequestFrame;
    EXPECT_EQ(sentUntilGivenUp(), frame + frame + frame);
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(ParamLine, AnsweredPasswordOpensItsLevel)
{
    ParCmd().ParCode = 48;
    ASSERT_TRUE(SendParamWrite(48, QStringLiteral("1234")));
    const QByteArray frame = pty.read(17, 1000);
    // 40 E2 01 00 is the serial 123456, low byte first; the D2 04 00 00 after it is 1234.
    EXPECT_EQ(frame.left(11), Hex("01 10 07 00 00 04 08 40 E2 01 00"));
    EXPECT_EQ(frame.mid(11, 4), Hex("D2 04 00 00"));
    pty.write(Sealed(Hex("01 10 07 00 00 04")));
    EXPECT_TRUE(WaitUntil([] { return Cls().AccessLevel == 1; }, 2000));
    EXPECT_FALSE(NewCorrReplyTimer().isActive());
    EXPECT_TRUE(pty.readFor(150).isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}

} // namespace
