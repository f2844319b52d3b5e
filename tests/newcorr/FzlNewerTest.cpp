// The newer correctors' calibration permission on a line (a pseudo-terminal
// on COM1, the test answering as the device): the register read, the coil
// write with the permission word, the permission page (its refusal and its
// flag), the read of the 28 coefficients in between, and the watch.
#include "NcFixture.h"

#include "classic/FzlDialogue.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "link/NewCorLine.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// The permission page: 256 bytes, byte 33 holding the flag, and the
// complemented CRC, low byte first.
QByteArray permitPage(bool flag)
{
    QByteArray d(256, '\x11');
    d[32] = flag ? '\x01' : '\x00';
    const std::uint16_t crc = std::uint16_t(~RefCrc(d));
    return d + char(crc & 0xFF) + char(crc >> 8);
}

class FzlNewer : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        setLine(false, "600");
        folder.write("Work/FzlPermit.000", "XOR=0000\r\nADD=0000\r\nROT=0\r\n");
        NewCorParam().RequestParamRead = [this](int code) {
            reads.push_back(code);
            St().ParWords[std::size_t(code - 82)] = SingleToBytes(float(code));
            readAnswer = true;
        };
        NewCorParam().TakeCoefReadAnswer = [this] { return std::exchange(readAnswer, false); };
        fzl = std::make_unique<FzlDialogue>();
        fzl->act.showTables = [this] { ++shown; };
        fzl->act.closeWithError = [this](const QString& text) { errors << text; };
    }
    void TearDown() override
    {
        fzl.reset();
        FzlPermit() = {};
        NcLineTest::TearDown();
    }

    PtyPair pty;
    std::unique_ptr<FzlDialogue> fzl;
    std::vector<int> reads;
    bool readAnswer = false;
    int shown = 0;
    QStringList errors;
};

TEST_F(FzlNewer, TheHandshakeReadsThroughARefusedPageAndTheWatchFollowsTheFlag)
{
    fzl->open();
    EXPECT_TRUE(St().FzlPassWinOpen);
    EXPECT_EQ(pty.read(8, 2000), Hex("01 04 00 20 00 20 F0 18"));
    QByteArray regs(64, '\0');
    regs.replace(4, 4, Hex("78 56 34 12"));
    ASSERT_TRUE(pty.write(Sealed(Hex("01 04 40") + regs)));

    // 0x5678 ^ 0x1234 with the setting's plain constants.
    EXPECT_EQ(pty.read(11, 2000), Sealed(Hex("01 0F 03 00 00 10 02 4C 44")));
    ASSERT_TRUE(pty.write(Sealed(Hex("01 0F 03 00 00 10"))));

    EXPECT_EQ(pty.read(4, 2000), Hex("00 11 3E 43"));
    ASSERT_TRUE(pty.write(Hex("00 11 3E 43")));   // the refusal: its two bytes and their trailer
    ASSERT_TRUE(WaitUntil([] { return NcLine().PageRefused; }, 2000));

    ASSERT_TRUE(WaitUntil([this] { return shown == 1; }, 5000)) << "the read goes on and opens the tables";
    std::vector<int> codes;
    for (int c = 83; c <= 110; ++c)
        codes.push_back(c);
    EXPECT_EQ(reads, codes);

    EXPECT_EQ(pty.read(4, 3000), Hex("00 11 3E 43")) << "the page once more before the watch";
    ASSERT_TRUE(pty.write(permitPage(true)));
    ASSERT_TRUE(WaitUntil([this] { return fzl->Tm_kVers.isActive(); }, 2000));
    EXPECT_TRUE(FzlPermit().PermitFlag);
    EXPECT_TRUE(errors.isEmpty());

    fzl->WatchTicks = 30;
    fzl->watchTick();
    EXPECT_EQ(pty.read(4, 2000), Hex("00 11 3E 43"));
    ASSERT_TRUE(pty.write(permitPage(false)));
    ASSERT_TRUE(WaitUntil([this] { return !errors.isEmpty(); }, 3000));
    EXPECT_EQ(errors, QStringList{"Контроль флага допуск БРАК!!!"});
}

} // namespace
