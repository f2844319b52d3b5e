// Page requests on the wire, the judging of replies as they arrive in pieces
// through the receive dispatcher, and the transfer unit's own port over a
// pseudo-terminal.
#include "NcFixture.h"

#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "newcorr/PageExchange.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <QDir>
#include <QFile>
#include <QTimer>

TEST(PageRequest, FramesOfTheWire)
{
    // Page 2333 is 0x091D and goes out as 89 1D, so the page number is sent high byte first with
    // the top bit set.
    const std::pair<int, const char*> cases[] = {
        {0, "80009f8f"}, {1, "80015e4f"}, {4, "80049e4c"}, {8, "80089e49"}, {2333, "891d59d6"},
    };
    for (const auto& [page, wire] : cases) {
        const QByteArray two = BuildPageRequest(std::uint16_t(page));
        // Building a request also records its page in CurPage, so a request must be built for the
        // page whose reply is expected next.
        EXPECT_EQ(NcLine().CurPage, page);
        // BuildPageRequest gives two bytes without a trailer. The trailer is made here by the
        // reference CRC, complemented and appended low byte first, which gives the four bytes of
        // the wire.
        QByteArray framed = two;
        const std::uint16_t crc = std::uint16_t(~RefCrc(two));
        framed.append(char(crc & 0xFF)).append(char(crc >> 8));
        EXPECT_EQ(framed.toHex(), QByteArray(wire)) << page;
    }
}

namespace {
// One reply and what must be known after it. A refusal has both ok and refused set, because it is
// a complete answer too; page tells whether RxDataNewC must now hold the bytes received.
struct ReplyCase {
    const char* name;
    QByteArray bytes;
    QList<int> chunks;   // sizes; the last chunk takes the rest
    bool ok, refused, noData, page;
};

QByteArray ff(int n) { return QByteArray(n, '\xFF'); }
} // namespace

// Hands bytes straight to ReceiveDispatch with no port open. IsNewCor and the Page request kind
// are set first, so that the bytes are judged as the reply to a page request.
class PageReplies : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        St().IsNewCor = true;
        NcLine().NewCReqKind = NcReq::Page;
        // Wide enough that the pauses between pieces never reach it: on the
        // corrector line four 0xFF bytes wait the line's reply time-out.
        savedGap = PageReplyGapMs();
        PageReplyGapMs() = 100;
        NcLine().ReplyTimeoutMs = 100;
    }
    void TearDown() override
    {
        // The gap is reached through a reference and outlives the test, so the value saved in
        // SetUp goes back before the base class tears down.
        PageReplyGapMs() = savedGap;
        NcTest::TearDown();
    }
    int savedGap = 0;

    // Feeds the chunks with a short pause between them, as a line delivers
    // them; answers whether the reply was taken before its last byte.
    bool feed(const ReplyCase& c)
    {
        // All cases of one test run on the same fixture, so the buffer and the flags left by the
        // previous reply are cleared before new bytes come in.
        St().RxBufNewC.clear();
        NcLine().NewCReplyOk = NcLine().PageRefused = NcLine().PageNoData = false;
        // A marker text: if it is still there afterwards, the reply was judged without storing a
        // page.
        NcLine().RxDataNewC = "earlier page";
        qsizetype at = 0;
        bool early = false;
        for (int i = 0; i < c.chunks.size() && at < c.bytes.size(); ++i) {
            // For the chunks 1, 3, 200, 323, 1 of a 528-byte page the first four make 527, and the
            // last takes the one byte left.
            const int n = i + 1 == c.chunks.size() ? int(c.bytes.size() - at) : c.chunks[i];
            // Sampled before a piece goes in, so it catches a reply taken on an earlier piece.
            // What the last piece brings about does not count as early.
            early = early || NcLine().NewCReplyOk;
            ReceiveDispatch(c.bytes.mid(at, n));
            at += n;
            // The condition is never met, so this waits out its full 3 ms, well inside the 100 ms
            // gap that would end the reply.
            WaitUntil([] { return false; }, 3);
        }
        // The gap after the last piece passes.
        WaitUntil([] { return false; }, PageReplyGapMs() + 50);
        return early;
    }
};

TEST_F(PageReplies, JudgedWhenTheirLastByteArrives)
{
    const QByteArray page = DataPage(9);
    // Four 0xFF bytes are a refusal by themselves but may also begin a no-data page of 528 such
    // bytes. The pair of cases with a first chunk of four shows that the decision has to wait:
    // with silence after them they are a refusal, with 524 more they are a page without data. One
    // byte too many, 300 + 229 = 529, spoils an otherwise good page.
    const ReplyCase cases[] = {
        {"refusal", Hex("1234f338"), {2, 2}, true, true, false, false},
        {"refusal of four 0xFF bytes", ff(4), {4}, true, true, false, false},
        {"no-data page", ff(528), {100, 428}, true, false, true, false},
        {"no-data page begun by four 0xFF bytes", ff(528), {4, 524}, true, false, true, false},
        {"page in pieces", page, {1, 3, 200, 323, 1}, true, false, false, true},
        {"page and a stray byte", page + Hex("00"), {300, 229}, false, false, false, false},
        {"page with a wrong trailer", page.left(526) + Hex("0000"), {528}, false, false, false, false},
        {"four bytes with a wrong trailer", Hex("12340000"), {4}, false, false, false, false},
        {"garbage", QByteArray(600, 'x'), {300, 300}, false, false, false, false},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(feed(c));
        EXPECT_EQ(NcLine().NewCReplyOk, c.ok);
        EXPECT_EQ(NcLine().PageRefused, c.refused);
        EXPECT_EQ(NcLine().PageNoData, c.noData);
        // Only a real page replaces RxDataNewC. Refusals and no-data pages are taken as replies,
        // yet leave the earlier page in place.
        EXPECT_EQ(NcLine().RxDataNewC, c.page ? page : QByteArray("earlier page"));
        // A taken reply empties the buffer; anything else is kept for more bytes.
        EXPECT_EQ(St().RxBufNewC, c.ok ? QByteArray() : c.bytes);
    }
}

TEST_F(PageReplies, FourBytesWithAWrongTrailerAreKeptAndExtended)
{
    const QByteArray page = DataPage(3);
    // The flags in this case are only placeholders, as feed does not read them. The gap has passed
    // when feed returns, so the four bytes have already been judged and not taken.
    feed({"start", page.left(4), {4}, false, false, false, false});
    ASSERT_EQ(St().RxBufNewC, page.left(4));
    // Dispatched directly, because feed would clear the buffer first. The remaining 524 bytes join
    // the four kept ones and make up the page of 528.
    ReceiveDispatch(page.mid(4));
    EXPECT_TRUE(NcLine().NewCReplyOk);
    EXPECT_EQ(NcLine().RxDataNewC, page);
}

// The transfer unit on COM3, played by the test on the pseudo-terminal.
class TransferUnit : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 3);
        LinkCfg().pQvuV_nRS = QStringLiteral("COM3");
        // A reply wait of 40 ms and no pauses around opening keep the three sends of a silent unit
        // short.
        QvuTiming() = {.replyMs = 40, .beforeOpen = 0, .reopenPause = 0};
    }
    void TearDown() override
    {
        // The port, the timings and the timer are shared by the whole program, so the port is
        // closed and the rest set back before the next test.
        XComm_NewQVU().close();
        QvuTiming() = {};
        QvuReplyTimer().setInterval(250);
        NcTest::TearDown();
    }

    PtyPair pty;
};

TEST_F(TransferUnit, SilentUnitGetsThreeSendsAndNoMessage)
{
    ReopenQvuPort();
    ASSERT_FALSE(AnyPortError());
    // Two bytes are handed over and four appear on the wire, so the trailer is added on sending.
    ASSERT_TRUE(SendQvuRequest(true, BuildPageRequest(4)));
    QByteArray wire;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The line is drained inside the condition, so repeats are collected while the timer
            // is still running. The timer stopping marks the end of the attempts.
            wire += pty.readFor(0);
            return !QvuReplyTimer().isActive();
        },
        5000));
    // 100 ms is more than two reply waits, long enough for a fourth send to show itself.
    wire += pty.readFor(100);
    EXPECT_EQ(wire, Hex("80049e4c").repeated(3));
    EXPECT_EQ(NcLine().QvuTimeouts, 3);
    EXPECT_FALSE(NcLine().NewCReplyOk);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TransferUnit, PageInPiecesIsTakenAndStopsTheRepeats)
{
    ReopenQvuPort();
    ASSERT_TRUE(SendQvuRequest(true, BuildPageRequest(8)));
    EXPECT_EQ(pty.read(4), Hex("80089e49"));
    const QByteArray page = DataPage(8);
    ASSERT_TRUE(pty.write(page.left(300)));
    WaitUntil([] { return false; }, 10);
    ASSERT_TRUE(pty.write(page.mid(300)));
    ASSERT_TRUE(WaitUntil([] { return NcLine().NewCReplyOk; }));
    EXPECT_EQ(NcLine().RxDataNewC, page);
    EXPECT_FALSE(QvuReplyTimer().isActive());
    // 150 ms covers more than three reply waits of 40 ms. A repeat still pending after the page
    // was taken would arrive in this time.
    EXPECT_TRUE(pty.readFor(150).isEmpty());
}

TEST_F(TransferUnit, MissingPortSetsTheFlagAndSendsNothing)
{
    QDir().mkpath(folder.path("Ports"));
    // COM4 exists as a name but points at no device, so opening it has to fail.
    ASSERT_TRUE(QFile::link(folder.path("Ports/no-such-device"), folder.path("Ports/COM4")));
    // COM3 is opened first and the setting changed afterwards, so the request has to notice that
    // the configured port is another one.
    ReopenQvuPort();
    LinkCfg().pQvuV_nRS = QStringLiteral("COM4");
    EXPECT_FALSE(SendQvuRequest(true, BuildPageRequest(0)));
    // A failure met while sending sets flag 1; the same failure met by ReopenQvuPort below sets
    // flag 0.
    EXPECT_TRUE(NcLine().PortErrFlags[1]);
    EXPECT_FALSE(QvuReplyTimer().isActive());
    // Nothing on the pseudo-terminal means that the request did not slip out through COM3, which
    // had been open before.
    EXPECT_TRUE(pty.readFor(60).isEmpty());
    ReopenQvuPort();
    EXPECT_TRUE(NcLine().PortErrFlags[0]);
    EXPECT_TRUE(msgs.boxes.empty());
}
