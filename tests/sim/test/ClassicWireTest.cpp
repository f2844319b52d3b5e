// The classic frame layout and the 8-bit check, against the worked examples.
#include <gtest/gtest.h>

#include "sim/lib/ClassicWire.h"

using namespace sim;

TEST(ClassicWireTest, WorkedExampleFramesAndTheirChecks)
{
    // The check is the complement of the low byte of the sum before it: 02 + 04 + 20 gives 26, so
    // d9. Carries are dropped: 3d + ff + 00 gives 13c, of which 3c counts, so c3.
    struct Case {
        QByteArray frame;
        const char* hex;
    } cases[] = {
        {BuildReadRequest(1, KindCommand, 4, 32), "02 04 20 d9"},
        {BuildReadRequest(1, KindPageA, 0x34, 0), "22 34 00 a9"},
        {BuildWriteRequest(1, 5, QByteArray::fromHex("1234")), "82 05 02 12 34 30"},
        {BuildReadRequest(14, KindPageB, 0xFF, 0), "3d ff 00 c3"},
        {BuildReply(0x28), "28 d7"},
        {BuildReply(0x00), "00 ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frame.toHex(' '), c.hex);
}

TEST(ClassicWireTest, RecordCheckMakesTheRecordSumToZero)
{
    QByteArray rec = QByteArray::fromHex("a10500112233445566778899aabbcc");
    rec.append(char(RecordCheck(rec.constData(), rec.size())));
    EXPECT_TRUE(RecordSumsToZero(rec.constData(), rec.size()));
    // The record check is the negative of the sum, one more than the line's complement: these
    // bytes sum to 5d4, so the line check is 2b and the record check 2c.
    EXPECT_EQ(quint8(rec.back()), quint8(LineCheck(rec.left(rec.size() - 1)) + 1));
    rec[3] = char(rec[3] + 1);
    EXPECT_FALSE(RecordSumsToZero(rec.constData(), rec.size()));
}

TEST(ClassicWireTest, SplitterTakesWholeFramesAndSkipsBadOnes)
{
    // One splitter serves the whole test, so bytes left over from one feed would show up in the
    // next.
    RequestSplitter s;
    // A frame in two pieces.
    EXPECT_TRUE(s.feed(QByteArray::fromHex("0204")).requests.empty());
    auto r = s.feed(QByteArray::fromHex("20d9"));
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].address, 1);
    EXPECT_EQ(r.requests[0].kind, KindCommand);
    EXPECT_EQ(r.requests[0].second, 4);
    EXPECT_EQ(r.requests[0].wanted(), 32);

    // Noise, a frame with a bad check, then two good frames back to back.
    r = s.feed(QByteArray::fromHex("ff 02 04 20 00") + QByteArray::fromHex("223400a9 820502123430"));
    ASSERT_EQ(r.requests.size(), 2u);
    EXPECT_EQ(r.dropped.toHex(' '), "ff 02 04 20 00");
    EXPECT_EQ(r.requests[0].kind, KindPageA);
    // A count byte of 00 asks for 256 bytes.
    EXPECT_EQ(r.requests[0].wanted(), 256);
    EXPECT_TRUE(r.requests[1].isWrite());
    EXPECT_EQ(r.requests[1].data.toHex(), "1234");
    EXPECT_TRUE(s.pending().isEmpty());

    // Kind 0x21 carries its low bit beside the address bits.
    r = s.feed(QByteArray::fromHex("2bc000") + char(LineCheck(QByteArray::fromHex("2bc000"))));
    // 2b is 0010 1011: the lowest bit belongs to the kind, 21, and the four above it hold the
    // address, 0101, which is 5.
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].kind, KindPageB);
    EXPECT_EQ(r.requests[0].address, 5);
}
