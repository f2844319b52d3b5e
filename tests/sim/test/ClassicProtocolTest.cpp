// The classic corrector simulator over its pseudo-terminal: requests built
// by hand, replies checked byte by byte.
#include "ClassicSimFixture.h"

using namespace sim;

namespace {

// Sends hand-built requests to the simulator through a port and compares whole replies: reads,
// refusals, password-guarded writes, addressing and the unasked alarm notice. F() and Le() make
// the float and integer payloads, low byte first, and the fixture's ask() writes a request and
// reads a given number of bytes. Writes depend on order: a password write has to open access
// first, and what it opens lasts through the following requests of that test. expectLineQuiet() at
// the end catches bytes that an earlier exact-length read would have left behind.
QByteArray F(float v)
{
    QByteArray b(4, '\0');
    PutFloat(b, 0, v);
    return b;
}

// Keeps the low `size` bytes: 7654321 is 0x74CBB1, so with size 4 it gives B1 CB 74 00.
QByteArray Le(quint32 v, int size)
{
    QByteArray b(size, '\0');
    PutLe(b, 0, v, size);
    return b;
}

}  // namespace

TEST_F(ClassicSimTest, ReadRepliesCarryStatusPayloadAndCheck)
{
    const CurrentValues& c = device().current;
    // The payload has to add up to the length in the request. For the current values that is seven
    // floats, 12 zeros, one float and two state bytes, 46 in all; for the enterprise name it is 2
    // + 28 + 32 + 2 = 64.
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray payload;
    } cases[] = {
        {"identification, 32 bytes", Hex("020020dd"), image.ident.left(32)},
        {"identification, 48 bytes", Hex("020030cd"), image.ident},
        {"supply block", Hex("020420d9"), F(c.batteryVoltage) + F(0.012f) + F(3.3f) + F(c.batteryResource)
                                              + QByteArray(16, '\0')},
        {"current values", BuildReadRequest(1, KindCommand, 3, 46),
         F(c.pressure) + F(c.temperature) + F(c.compressibility) + F(c.correction) + F(c.flow)
             + F(c.standardFlow) + F(c.batteryVoltage) + QByteArray(12, '\0') + F(c.batteryResource)
             + Le(c.state, 2)},
        {"first hourly page", Hex("223400a9"), image.page(0, 0x34)},
        {"last daily page of bank 1", BuildReadRequest(1, KindPageB, 223, 0), image.page(1, 223)},
        {"part of a page", BuildReadRequest(1, KindPageA, 0, 16), image.page(0, 0).left(16)},
        {"parameter block from word 128", BuildReadRequest(1, KindParamBlock, 128, 0), image.params.mid(512)},
        {"gas density", BuildReadRequest(1, KindCommand, 0x82, 6), numberBytes() + F(0.6865f)},
        {"pulse factor code", BuildReadRequest(1, KindCommand, 0x88, 6), numberBytes() + Hex("02000000")},
        {"contract hour", BuildReadRequest(1, KindCommand, 0x90, 6), numberBytes() + Hex("0a000000")},
        {"alarm-change mask", BuildReadRequest(1, KindCommand, 0xF0, 6), numberBytes() + Hex("04000000")},
        {"corrector number word", BuildReadRequest(1, KindCommand, 0x8E, 6), numberBytes() + Le(7654321, 4)},
        {"enterprise name", BuildReadRequest(1, KindCommand, 0xFB, 64),
         numberBytes() + QByteArray(28, '\0') + image.text(113) + QByteArray(2, '\0')},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Puts status 0 in front and the check behind, so the reply is two bytes longer than the
        // payload.
        const QByteArray want = BuildReply(0, k.payload);
        const QByteArray got = ask(k.request, want.size());
        EXPECT_EQ(got.toHex(' '), want.toHex(' '));
        EXPECT_EQ(quint8(got.back()), LineCheck(got.left(got.size() - 1)));
    }
    expectLineQuiet();
}

TEST_F(ClassicSimTest, ClockBlockGivesTheDeviceTime)
{
    device().setClock(QDateTime(QDate(2025, 2, 1), QTime(7, 5, 0), Qt::UTC));
    const QByteArray got = ask(Hex("020120dc"), 34);
    ASSERT_EQ(got.size(), 34);
    EXPECT_EQ(got[0], 0);
    // minutes, hours, day, month, year of the century
    EXPECT_EQ(got.mid(2, 5).toHex(' '), "05 07 01 02 19");
}

TEST_F(ClassicSimTest, RefusalsAnswerStatusAndCheckOnly)
{
    const QByteArray ok = numberBytes();
    // Nobody has logged in here, so the rows also show the order of the checks: a wrong number
    // (28) and a wrong length (08) are reported before the missing access (40). The restart guard
    // fails because its second byte must be the complement of the first, as in A5 5A.
    struct Case {
        const char* what;
        QByteArray request;
        const char* reply;
    } cases[] = {
        {"unknown command", BuildReadRequest(1, KindCommand, 0x02, 6), "20 df"},
        {"unknown write", BuildWriteRequest(1, 0x07, ok + F(1)), "20 df"},
        {"unknown kind", BuildReadRequest(1, 0x60, 0, 4), "20 df"},
        {"password read", BuildReadRequest(1, KindCommand, 0xB0, 6), "40 bf"},
        {"wrong corrector number", BuildWriteRequest(1, 0x82, Hex("e210") + F(0.7f)), "28 d7"},
        {"write without access", BuildWriteRequest(1, 0x82, ok + F(0.7f)), "40 bf"},
        {"wrong length", BuildWriteRequest(1, 0x82, ok + F(0.7f) + Hex("00")), "08 f7"},
        {"wrong password on parameter 48", BuildWriteRequest(1, 0xB0, ok + Le(1234, 4)), "08 f7"},
        {"wrong restart guard", BuildWriteRequest(1, 0x00, Hex("a5a5")), "08 f7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ask(k.request, 2).toHex(' '), k.reply);
    }
    // The wrong password must not have opened anything.
    EXPECT_EQ(device().accessLevel(), 0);
    expectLineQuiet();
}

TEST_F(ClassicSimTest, PasswordOpensWritesWhichReadBack)
{
    const QByteArray n = numberBytes();
    // The index matches the login code: password 1 is sent with 0xB1 and gives access level 1.
    device().setPassword(1, 4711);   // operator B
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB1, n + Le(4711, 4)), 2).toHex(' '), "00 ff");
    EXPECT_EQ(device().accessLevel(), 1);

    EXPECT_EQ(ask(BuildWriteRequest(1, 0x82, n + F(0.7f)), 2).toHex(' '), "00 ff");
    // Read back through the parameter's own command; the end of the test reads the same value from
    // the parameter block.
    EXPECT_EQ(ask(BuildReadRequest(1, KindCommand, 0x82, 6), 8), BuildReply(0, n + F(0.7f)));
    // The contract hour needs a master.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x90, n + Hex("07000000")), 2).toHex(' '), "40 bf");

    // A text write carries 00 00 00 80 and 32 characters; read as 64 bytes.
    device().setPassword(6, 9999);
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB6, n + Le(9999, 4)), 2).toHex(' '), "00 ff");
    const QByteArray text = QByteArray("ABC").leftJustified(32, ' ');
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xFB, n + Hex("00000080") + text), 2).toHex(' '), "00 ff");
    // The text starts at byte 31: one status byte, two number bytes and 28 zeros come before it.
    EXPECT_EQ(ask(BuildReadRequest(1, KindCommand, 0xFB, 64), 66).mid(31, 32), text);
    EXPECT_EQ(device().image().text(113), text);

    // The new value shows in the parameter memory as well.
    const QByteArray block0 = ask(BuildReadRequest(1, KindParamBlock, 0, 0), 258);
    // Word 51 begins at byte 204 of the block, plus one for the status byte.
    EXPECT_EQ(block0.mid(1 + 4 * 51, 4), F(0.7f));
    expectLineQuiet();
}

TEST_F(ClassicSimTest, PasswordChangeAndRestart)
{
    const QByteArray n = numberBytes();
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB0, n + Le(0, 4)), 2).toHex(' '), "00 ff");   // "0000"
    // Operator A may change only its own password.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB9, n + Le(1111, 4)), 2).toHex(' '), "40 bf");
    // Passwords have at most four digits, so 10000 is the first value refused.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB8, n + Le(10000, 4)), 2).toHex(' '), "08 f7");
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB8, n + Le(1234, 4)), 2).toHex(' '), "00 ff");
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB0, n + Le(0, 4)), 2).toHex(' '), "08 f7");
    // After the change and the failed try with the old password no access is left; the new
    // password has to be sent.
    EXPECT_EQ(device().accessLevel(), 0);
    EXPECT_EQ(ask(BuildWriteRequest(1, 0xB0, n + Le(1234, 4)), 2).toHex(' '), "00 ff");

    device().restartGuard = 0x3C;
    // The guard set above followed by its complement, 3C C3.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x00, Hex("3cc3")), 2).toHex(' '), "00 ff");
    EXPECT_EQ(device().restarts(), 1);
    EXPECT_EQ(device().accessLevel(), 0);
}

TEST_F(ClassicSimTest, ClockWritesSetAndShiftTheClock)
{
    const QByteArray n = numberBytes();
    device().setPassword(5, 5555);
    ASSERT_EQ(ask(BuildWriteRequest(1, 0xB5, n + Le(5555, 4)), 2).toHex(' '), "00 ff");
    const QDateTime at(QDate(2024, 6, 1), QTime(12, 30), Qt::UTC);
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x94, n + Le(DeviceMinutes(at), 4)), 2).toHex(' '), "00 ff");
    // The shift is a signed byte: 0xFD is -3.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x93, n + Hex("fd000000")), 2).toHex(' '), "00 ff");   // -3 minutes
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x93, n + Hex("0a000000")), 2).toHex(' '), "08 f7");   // 10 is too far
    const QByteArray got = ask(BuildReadRequest(1, KindCommand, 0x94, 6), 8);
    // 12:30 less three minutes is 12:27, so the refused shift of 10 has left no trace. The value
    // follows the status and two number bytes, and the comparison relies on the test ending within
    // the same minute.
    EXPECT_EQ(got.mid(3, 4), Le(DeviceMinutes(at.addSecs(-180)), 4));
}

TEST_F(ClassicSimTest, AnswersItsOwnAddressAndAddressZeroOnly)
{
    // These two frames are written without reading. Had either been answered, its bytes would
    // stand in front of the reply that ask() compares next.
    EXPECT_TRUE(port.write(BuildReadRequest(2, KindCommand, 0, 32)));   // another corrector
    EXPECT_TRUE(port.write(Hex("020420d8")));                           // check byte wrong
    // The start counts words but the length counts bytes: word 4 is the four bytes from offset 16.
    EXPECT_EQ(ask(BuildReadRequest(0, KindParamBlock, 4, 4), 6), BuildReply(0, image.params.mid(16, 4)));
    EXPECT_EQ(sim().requests(), 2);
    expectLineQuiet();

    // The address is parameter 27 (stored less one): after the write the old address is deaf.
    const QByteArray n = numberBytes();
    device().setPassword(3, 3333);
    ASSERT_EQ(ask(BuildWriteRequest(1, 0xB3, n + Le(3333, 4)), 2).toHex(' '), "00 ff");
    // The code is 0x80 plus the parameter number, so 27 is 0x9B. The stored 4 means address 5.
    EXPECT_EQ(ask(BuildWriteRequest(1, 0x9B, n + Hex("04000000")), 2).toHex(' '), "00 ff");
    EXPECT_TRUE(port.write(BuildReadRequest(1, KindCommand, 0, 32)));
    // Even a refusal proves the point: something answers at address 5, and the write to address 1
    // just before drew no reply that would stand in front of it.
    EXPECT_EQ(ask(BuildReadRequest(5, KindCommand, 0x02, 1), 2).toHex(' '), "20 df");
}

TEST_F(ClassicSimTest, ParameterMemoryReadTwiceDiffersOnlyInWordsThatMoveByThemselves)
{
    // Cuts off the status and check, which leaves 64 words.
    auto block = [&](int first) { return ask(BuildReadRequest(1, KindParamBlock, quint8(first), 0), 258).mid(1, 256); };
    auto differing = [](const QByteArray& a, const QByteArray& b, int first) {
        QList<int> words;
        for (int w = 0; w < 64; ++w)
            if (a.mid(4 * w, 4) != b.mid(4 * w, 4))
                words << first + w;
        return words;
    };
    // Words 16..20 are listed here but ruled out again by the check on the write pointers below,
    // so the real limit is narrower than this list.
    const QList<int> movingInBlock0{16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 37};
    const QList<int> movingInBlock64{72, 73, 74, 75, 76, 77, 78, 79, 96, 97, 101, 102};

    // The two reads may run in either order, which does not matter because the comparison is
    // symmetric.
    const QList<int> d0 = differing(block(0), block(0), 0);
    const QList<int> d64 = differing(block(64), block(64), 64);
    const QList<int> d128 = differing(block(128), block(128), 128);
    // The memory has to move between reads; without this the subset checks below would pass on an
    // empty list.
    EXPECT_FALSE(d0.isEmpty());
    EXPECT_FALSE(d64.isEmpty());
    EXPECT_TRUE(d128.isEmpty());
    for (int w : d0)
        EXPECT_TRUE(movingInBlock0.contains(w)) << "word " << w;
    for (int w : d64)
        EXPECT_TRUE(movingInBlock64.contains(w)) << "word " << w;
    // The archive write pointers never move by themselves.
    EXPECT_FALSE(d0.contains(16) || d0.contains(17) || d0.contains(18) || d0.contains(19) || d0.contains(20));

    // With drift off, repeated reads agree, and the three blocks joined give the whole parameter
    // memory: 3 times 256 bytes, 192 words.
    device().drift = false;
    EXPECT_EQ(block(0), block(0));
    EXPECT_EQ(block(64), block(64));
    EXPECT_EQ(block(0) + block(64) + block(128).left(256), device().image().params);
}

TEST_F(ClassicSimTest, AlarmNoticeOnDemand)
{
    sim().sendAlarmNotice();
    // The notice has no status byte and does not end in the usual check: the complement of the sum
    // of its first five bytes would be 0x1A.
    EXPECT_EQ(port.read(6).toHex(' '), "9e 06 01 31 0f 89");
    expectLineQuiet();
}
