// Reading the parameter memory over the line: the receive dispatcher repeats a
// block until two reads agree and hands it to the block decoder, which asks for
// the next block; the last one fills the corrector window.  The test plays the
// corrector on a pseudo-terminal.
#include "ClassicFixture.h"

#include "common/Checksum.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Pty.h"

namespace {

class ParamReadTest : public ClassicTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        LinkSettings& cfg = LinkCfg();
        cfg.ComboBox_nRS232 = QStringLiteral("COM1");
        cfg.eTM_WaitWr = QStringLiteral("0");
        cfg.SpinEdit4 = QStringLiteral("3000");
        cfg.SpinEdit1 = QStringLiteral("3");
        cfg.chInitPort = false;
        SetSendDelay(false);
        ASSERT_TRUE(OpenLinkFromSettings());
        St().ParBlockLen = 0;
        RequestParamBlock();
    }
    void TearDown() override
    {
        ReplyTimer().stop();
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
    }

    // The block the program asks for next (its first word), -1 for none.
    int nextRequest()
    {
        const QByteArray f = pty.read(4, 2000);
        if (f.size() < 4)
            return -1;
        EXPECT_EQ(f, BuildReadFrame(1, ReqKind::ParamBlock, f[1], 0));
        return quint8(f[1]);
    }
    void answer(const QByteArray& block)
    {
        QByteArray r(1, '\0');
        r += block;
        r.append(char(ByteChecksum(r)));
        ASSERT_TRUE(pty.write(r));
    }
    static QByteArray withWord(const QByteArray& block, int offsetWord, std::uint8_t v)
    {
        QByteArray b = block;
        b[4 * offsetWord] = char(v);
        return b;
    }

    PtyPair pty;
    ParamImage img;
};

TEST_F(ParamReadTest, BlocksAreReadUntilTwoReadsAgreeAndTheWindowIsFilled)
{
    img.u32(99, 4321).u32(20, 7).real(51, 0.68f);
    ASSERT_EQ(nextRequest(), 0);
    answer(img.block(0));
    ASSERT_EQ(nextRequest(), 0);   // nothing to compare the first read with
    answer(withWord(img.block(0), 20, 9));   // word 20 changes by itself
    ASSERT_EQ(nextRequest(), 64);
    answer(img.block(1));
    ASSERT_EQ(nextRequest(), 64);
    answer(img.block(1));
    ASSERT_EQ(nextRequest(), 128);
    answer(img.block(2));   // the last block always agrees
    ASSERT_TRUE(WaitUntil([] { return St().ReadDone; }));
    EXPECT_EQ(nextRequest(), -1);
    EXPECT_EQ(ParRowText(99), QStringLiteral("4321"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("StaticText1")), QStringLiteral("004321"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit1")), QStringLiteral("0.68"));
}

TEST_F(ParamReadTest, DifferenceInWord45ForcesAnotherRead)
{
    img.real(45, 1.5f);
    ASSERT_EQ(nextRequest(), 0);
    answer(img.block(0));
    ASSERT_EQ(nextRequest(), 0);
    answer(withWord(img.block(0), 45, 0x55));
    ASSERT_EQ(nextRequest(), 0);
    answer(withWord(img.block(0), 45, 0x55));
    EXPECT_EQ(nextRequest(), 64);
}

TEST_F(ParamReadTest, SixthReadOfABlockIsTakenAsItIs)
{
    ASSERT_EQ(nextRequest(), 0);
    for (int read = 1; read <= 5; ++read) {
        answer(withWord(img.block(0), 45, std::uint8_t(read)));
        ASSERT_EQ(nextRequest(), 0) << read;
    }
    answer(withWord(img.block(0), 45, 6));
    EXPECT_EQ(nextRequest(), 64);
    EXPECT_NE(ParRowText(45), QString());
}

TEST_F(ParamReadTest, ARequestThatTimesOutIsRepeatedByteForByte)
{
    ReplyTimer().setInterval(200);
    img.u32(99, 4321);
    ASSERT_EQ(nextRequest(), 0);
    answer(img.block(0));
    ASSERT_EQ(nextRequest(), 0);
    answer(img.block(0));
    ASSERT_EQ(nextRequest(), 64);
    // The corrector keeps silent: the repeat asks for the same block again
    // (42 40 00 7D), not for the one after it.
    const QByteArray repeat = pty.read(4, 2000);
    EXPECT_EQ(repeat, QByteArray::fromHex("4240007D"));
    answer(img.block(1));
    ASSERT_EQ(nextRequest(), 64);
    answer(img.block(1));
    ASSERT_EQ(nextRequest(), 128);
    answer(img.block(2));
    ASSERT_TRUE(WaitUntil([] { return St().ReadDone; }));
}

} // namespace
