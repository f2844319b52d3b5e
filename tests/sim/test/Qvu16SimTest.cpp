// The serial transfer unit over its pseudo-terminal, asked with frames
// written out here byte by byte, and the corrector images its zones hold.
#include "ProgramEnd.h"
#include "sim/lib/ClassicWire.h"
#include "sim/lib/Qvu16Sim.h"
#include "sim/lib/TransferImage.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// The check byte: NOT of the 8-bit sum, as the classic line has it.
quint8 NotSum(const QByteArray& b) { return LineCheck(b); }

// The last byte must be the check of all those before it: 00 00 20 sums to 20, so DF has to
// follow. The empty test comes first because back() needs at least one byte.
bool CheckByteGood(const QByteArray& answer)
{
    return !answer.isEmpty() && quint8(answer.back()) == NotSum(answer.left(answer.size() - 1));
}

// The image test looks for this serial number again in chip 3, and passes the letter F to get the
// coefficient block that V does not bring.
ClassicDataOptions SmallData(char letter = 'V')
{
    ClassicDataOptions o;
    o.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    o.days = 2;
    o.modelLetter = letter;
    o.serial = 1200;
    return o;
}

}  // namespace

TEST(Qvu16Sum, ComplementedPairsSummedAndComplemented)
{
    // 130 pairs of zero bytes: 130 x FFFF = 0x0081FF7E, each byte complemented.
    EXPECT_EQ(QvuBlockSum(QByteArray(260, '\0')), Hex("81007EFF"));
    // The pair FE FF, read low byte first, is FFFE with complement 1; the other 129 pairs add 0.
    // The sum 00000001 goes out low byte first and complemented, as FE FF FF FF. A pair read high
    // byte first would add 0100 and give FF FE FF FF.
    QByteArray one(260, char(0xFF));
    one[0] = char(0xFE);   // one pair worth 1
    EXPECT_EQ(QvuBlockSum(one), Hex("FEFFFFFF"));
}

TEST(TransferImage, ChipThreeTopHoldsIdentificationParametersAndSums)
{
    ClassicExpectation ex;
    const ClassicImage img = BuildClassicImage(SmallData('F'), &ex);
    const QByteArray image = TransferImage(img);
    ASSERT_EQ(image.size(), 4 * 0x8000);
    const QByteArray chip3 = image.mid(3 * 0x8000);
    EXPECT_EQ(image.mid(52 * 256, 256), img.page(0, 52)) << "block 52 is the first hourly page";
    // Block numbers run on from the first 256 pages into the next: 300 = 256 + 44, so this is page
    // 44 of the second group.
    EXPECT_EQ(image.mid(300 * 256, 256), img.page(1, 44));
    EXPECT_EQ(chip3.mid(0x7D00, 32), img.ident.left(32));
    // 702 bytes from 7D40 end at 7FFD, right below the sum word at 7FFE, which is held low byte
    // first.
    EXPECT_EQ(chip3.mid(0x7D40, 702), img.params.left(702));
    const quint16 sum = TransferSum(chip3, 0x7D40, 0x7FFD);
    EXPECT_EQ(quint8(chip3[0x7FFE]) | (quint8(chip3[0x7FFF]) << 8), sum);
    EXPECT_EQ(quint8(chip3[0x7ECC]) | (quint8(chip3[0x7ECD]) << 8), 1200) << "the zone's serial number";
    EXPECT_TRUE(chip3.mid(0x7F04, 20).startsWith("\xD1\xE8\xEC")) << "the zone's name, Windows-1251";
    // The 1.01 line keeps its coefficient words with their own sum.
    EXPECT_EQ(chip3.mid(0x7C00, 112), img.params.mid(4 * 157, 112));
    // The copied words are parameter bytes 628 to 739, of which those past 701 do not fit in the
    // block at 7D40. Their sum takes the last two bytes of the 256-byte block that starts at 7C00.
    EXPECT_EQ(quint8(chip3[0x7CFE]) | (quint8(chip3[0x7CFF]) << 8), TransferSum(chip3, 0x7C00, 0x7CFD));

    const QByteArray plain = TransferImage(BuildClassicImage(SmallData('V')));
    EXPECT_EQ(plain.mid(Chip3(0x7C00), 256), QByteArray(256, '\0')) << "no coefficient block on other lines";

    // The sister layout has the identification at 7DC0; its usual place at 7D00 stays FF, and the
    // range summed begins at 7E00 instead of 7D40.
    const QByteArray sister = SisterTransferImage(img);
    EXPECT_EQ(sister.mid(Chip3(0x7DC0), 32), img.ident.left(32));
    EXPECT_EQ(sister.mid(Chip3(0x7D00), 32), QByteArray(32, char(0xFF)));
    const QByteArray sisterChip3 = sister.mid(3 * 0x8000);
    EXPECT_EQ(quint8(sisterChip3[0x7FFE]) | (quint8(sisterChip3[0x7FFF]) << 8),
              TransferSum(sisterChip3, 0x7E00, 0x7FFD));
}

class Qvu16SimTest : public SornTest {
protected:
    // The zones go in before the start, and the port path is asked for only after it. A fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        unit.setZones(BuildQvuZones(2, SmallData()));
        QString error;
        ASSERT_TRUE(unit.start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(unit.portPath()));
    }

    QByteArray ask(const QByteArray& frame, int length, int timeoutMs = 2000)
    {
        EXPECT_TRUE(port.write(frame));
        return port.read(length, timeoutMs);
    }

    // Declared before the port and so destroyed after it: the client end closes while the
    // simulator still exists.
    Qvu16Sim unit;
    ProgramEnd port;
};

TEST_F(Qvu16SimTest, CommandFramesGetAnswersOfTheirLength)
{
    // The third request byte is the data length, and the answer adds CC and a check byte: 20 gives
    // 32 + 2 = 34 bytes, 04 gives 6, 10 gives 18 and 08 gives 10.
    const QByteArray ident = ask(Hex("000020DF"), 34);
    EXPECT_EQ(ident, Hex("CC") + unit.identification() + char(NotSum(Hex("CC") + unit.identification())));

    const QByteArray state = ask(Hex("000104FA"), 6);
    EXPECT_EQ(state, Hex("CC00000000") + char(NotSum(Hex("CC00000000"))));

    const QByteArray table = ask(Hex("000310EC"), 18);
    ASSERT_EQ(table.size(), 18);
    EXPECT_EQ(table.mid(1, 16), Hex("0303") + QByteArray(14, '\0'));
    EXPECT_TRUE(CheckByteGood(table));
    EXPECT_EQ(ask(Hex("000308F4"), 10).mid(1, 8), Hex("0303") + QByteArray(6, '\0'));

    // The 266 bytes are CC, 64 from each of the four chips, 4 more, the block sum at 261 to 264
    // and the check byte. The block sum covers the 260 bytes after CC, the check byte all 265
    // before itself.
    const QByteArray block = ask(Hex("200000DF"), 266);
    ASSERT_EQ(block.size(), 266);
    EXPECT_EQ(quint8(block[0]), 0xCC);
    EXPECT_TRUE(CheckByteGood(block));
    const QByteArray& image = unit.zone(0).image;
    for (int chip = 0; chip < 4; ++chip)
        EXPECT_EQ(block.mid(1 + 64 * chip, 64), image.mid(chip * 0x8000, 64)) << chip;
    EXPECT_EQ(block.mid(261, 4), QvuBlockSum(block.mid(1, 260)));
}

TEST_F(Qvu16SimTest, BlocksComeFromTheirZoneAndPlace)
{
    // Zone 2 (index 1) block 511: index 1023 = 0x3FF -> 23 FF 00.
    const QByteArray block = ask(Hex("23FF00DD"), 266);
    ASSERT_EQ(block.size(), 266);
    const QByteArray& image = unit.zone(1).image;
    // A chip of 8000 hex bytes has 512 places of 64, so a zone takes 512 block numbers and 1023 =
    // 512 + 511 is the last place of the second zone.
    for (int chip = 0; chip < 4; ++chip)
        EXPECT_EQ(block.mid(1 + 64 * chip, 64), image.mid(chip * 0x8000 + 511 * 64, 64)) << chip;
    EXPECT_EQ(block.mid(1 + 192, 64), image.mid(Chip3(0x7FC0), 64)) << "the last quarter ends chip 3";
    EXPECT_EQ(unit.blockRequests(), 1);
}

TEST_F(Qvu16SimTest, RefusalsCarryTheirErrorBits)
{
    // The guard frames below depend on these values. A5 5A is a complementary pair but does not
    // begin with 5A; 3C 3C begins with the set guard but lacks its complement C3.
    unit.setGuards(0x5A, 0x3C);
    struct Case {
        const char* what;
        QByteArray frame;
        quint8 bits;
    } cases[] = {
        {"bad check byte", Hex("000020DE"), 0x01},
        {"a corrector's request", Hex("020020DD"), 0x10},
        {"zone table of 17", Hex("000311EB"), 0x02},
        {"self-test with the wrong guard", Hex("800102A55A") + char(NotSum(Hex("800102A55A"))), 0x04},
        {"erase guard without its complement", Hex("8003023C3C") + char(NotSum(Hex("8003023C3C"))), 0x04},
        {"the fast unit's page request", Hex("80009F8F"), 0x01},
        {"a write command it has not", Hex("800502") + char(NotSum(Hex("800502"))), 0x10},
    };
    // One unit gets all the frames in turn, so each case also shows that the refusal before it
    // left the line working. The page request counts as a bad check because 80 + 00 + 9F leaves
    // 1F, which calls for E0 and not 8F.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray a = ask(c.frame, 3);
        ASSERT_EQ(a.size(), 3);
        EXPECT_EQ(quint8(a[0]), 0xEE);
        EXPECT_EQ(quint8(a[1]), c.bits);
        EXPECT_TRUE(CheckByteGood(a));
    }
}

TEST_F(Qvu16SimTest, EightZoneUnitHidesTheUpperZones)
{
    unit.setIdentification(" QVU-4-8 u208 v2.05");
    // The table keeps its sixteen bytes although the identification now names a smaller unit.
    EXPECT_EQ(ask(Hex("000310EC"), 18).mid(1, 16), Hex("0303") + QByteArray(14, '\0'));
    // Eight zones of 512 blocks end at 4095. Index 4096 is 1000 hex, and with the 20 of the block
    // command its high byte becomes 30.
    const QByteArray zone9 = Hex("3000") + '\0';   // zone 9 block 0: index 4096
    EXPECT_EQ(ask(zone9 + char(NotSum(zone9)), 3).mid(0, 2), Hex("EE04"));
}

TEST_F(Qvu16SimTest, SelfTestAndEraseRunOverStateRequests)
{
    // With two steps each state request moves the job on by half, so the third state byte reads 32
    // hex = 50 and then 64 hex = 100. The zone table request in between does not move it.
    unit.setJobSteps(2);
    const QByteArray test = Hex("80010200FF");
    EXPECT_EQ(ask(test + char(NotSum(test)), 3).left(2), Hex("CC00"));
    EXPECT_EQ(ask(Hex("000310EC"), 18).at(1) & 0x0C, 0x04) << "test running";
    EXPECT_EQ(ask(Hex("000104FA"), 6).mid(1, 3), Hex("080032"));
    EXPECT_EQ(ask(Hex("000104FA"), 6).mid(1, 3), Hex("000064"));
    // 0B is the 03 of a loaded zone with 08 added: the bits under the mask 0C went from 04 while
    // running to 08 when done.
    EXPECT_EQ(ask(Hex("000310EC"), 18).at(1), char(0x0B)) << "after the test, zone 1 still normal";

    // Set only after the self-test has ended, so that the erase alone meets the failure.
    unit.setJobFails(true);
    const QByteArray erase = Hex("800302C33C");
    EXPECT_EQ(ask(erase + char(NotSum(erase)), 3).left(2), Hex("CC00"));
    EXPECT_EQ(ask(Hex("000104FA"), 6).mid(1, 3), Hex("100032"));
    EXPECT_EQ(ask(Hex("000104FA"), 6).mid(1, 3), Hex("000864")) << "done, with the fault bit";
    EXPECT_EQ(ask(Hex("000310EC"), 18).mid(1, 16), Hex("A0") + QByteArray(15, '\0'));
    // The zone is blank even though the job reported a fault.
    EXPECT_EQ(unit.zone(0).image, QByteArray(4 * 0x8000, char(0xFF)));

    unit.setSupplyLow(true);
    // The second state byte still has the 08 left by the failed erase, and the low supply adds 40.
    EXPECT_EQ(ask(Hex("000104FA"), 6).at(2), char(0x48));
}

TEST_F(Qvu16SimTest, FaultsSpoilBlocksAndAnswers)
{
    unit.addFault({Fault::BadSum, -1, 3, {}});
    // The fault is set for three times, so blocks 0 to 2 have a wrong block sum and block 3 a
    // right one. The check byte is good each time, which leaves the block sum as the only sign of
    // the damage.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QByteArray block = ask(Hex("200000DF"), 266);
        ASSERT_EQ(block.size(), 266);
        EXPECT_TRUE(CheckByteGood(block));
        EXPECT_EQ(block.mid(261, 4) == QvuBlockSum(block.mid(1, 260)), i == 3);
    }
    unit.addFault({Fault::Refuse, 0x08, 1, {}});
    EXPECT_EQ(ask(Hex("000020DF"), 3).left(2), Hex("EE08"));
    unit.addFault({Fault::Silent, -1, 1, {}});
    // Asking for a single byte makes even a partial answer show, and the short timeout keeps the
    // wait for silence brief.
    EXPECT_TRUE(ask(Hex("000020DF"), 1, 200).isEmpty());
    EXPECT_EQ(ask(Hex("000020DF"), 34).size(), 34);
}
