// The adapter and fast-unit simulators over their pseudo-terminals, with
// frames written out here byte by byte.
#include "sim/lib/Qvu16Sim.h"
#include "sim/lib/ScannerPeers.h"
#include "support/Pty.h"
#include "support/Support.h"

using namespace sim;

TEST(ScannerPeers, CrcIsModbusWithTheTrailerComplemented)
{
    // 4B37 is the usual check value of this CRC. For 80 00 the plain trailer would be 60 70; with
    // each bit inverted it is 9F 8F.
    EXPECT_EQ(ScannerCrc16("123456789"), 0x4B37);
    EXPECT_EQ(WithInvertedCrc(QByteArray::fromHex("8000")), QByteArray::fromHex("80009F8F"));
}

class ScannerPeersTest : public SornTest {};

TEST_F(ScannerPeersTest, AdapterAnswersItsIdentificationAndRefusesTheRest)
{
    UsbAdapterSim adapter;
    adapter.setIdentification("QVU-4-16 u216");
    ASSERT_TRUE(adapter.start());
    RawPort port(adapter.portPath());
    ASSERT_TRUE(port.isOpen());

    ASSERT_TRUE(port.write(QByteArray::fromHex("000020DF")));
    const QByteArray ident = port.read(34);
    ASSERT_EQ(ident.size(), 34);
    EXPECT_EQ(quint8(ident[0]), 0xCC);
    EXPECT_EQ(ident.mid(1, 32), QByteArray("QVU-4-16 u216").leftJustified(32, ' '));
    // The sum is worked out here by hand over CC and the 32 text bytes, so the answer is not
    // checked with a helper from the simulator library.
    quint8 sum = 0;
    for (char c : ident.left(33))
        sum = quint8(sum + quint8(c));
    EXPECT_EQ(quint8(ident[33]), quint8(~sum));

    ASSERT_TRUE(port.write(QByteArray::fromHex("000020DE")));   // bad check
    EXPECT_EQ(port.read(3), QByteArray::fromHex("EE0110"));
    ASSERT_TRUE(port.write(QByteArray::fromHex("020020DD")));   // a corrector's request
    // EE + 10 = FE, whose complement is the closing 01; in the refusal before, EE + 01 = EF gives
    // 10.
    EXPECT_EQ(port.read(3), QByteArray::fromHex("EE1001"));
}

TEST_F(ScannerPeersTest, FastUnitAnswersPagesAndRefusesWhatItHasNot)
{
    Qvu7KSSim unit;
    unit.setPages({QByteArray("page zero"), QByteArray("page one")});
    ASSERT_TRUE(unit.start());
    RawPort port(unit.portPath());
    ASSERT_TRUE(port.isOpen());

    ASSERT_TRUE(port.write(WithInvertedCrc(QByteArray::fromHex("8001"))));
    const QByteArray page = port.read(528);
    ASSERT_EQ(page.size(), 528);
    // The text is shorter than the page, and FF fills what follows it.
    EXPECT_TRUE(page.startsWith("page one\xFF\xFF"));
    // Building the trailer again over the first 526 bytes must give back all 528.
    EXPECT_EQ(page, WithInvertedCrc(page.left(526)));

    ASSERT_TRUE(port.write(WithInvertedCrc(QByteArray::fromHex("8005"))));
    // Only pages 0 and 1 are set. The refusal is the request's two bytes with the top bit cleared,
    // 80 05 to 00 05, and a CRC.
    EXPECT_EQ(port.read(4), WithInvertedCrc(QByteArray::fromHex("0005")));

    // A request with a spoiled CRC gets nothing.
    ASSERT_TRUE(port.write(QByteArray::fromHex("80009F8E")));
    EXPECT_TRUE(port.readFor(100).isEmpty());
    // The spoiled request is counted too, although it got no answer.
    EXPECT_EQ(unit.requests(), 3);
}
