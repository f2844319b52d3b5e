// The stream transfer: its frames, the device's answer that confirms stream
// mode, and the parsing and storing of the blocks of a run, built by hand.
#include "NcFixture.h"

#include "link/NewCorLine.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "shell/ProgramState.h"

#include <QFile>
#include <map>
#include <vector>

namespace {
// Low byte first: 300 is 0x012C and becomes 2C 01. Higher bits are cut off.
QByteArray le16(int v) { return QByteArray() + char(v & 0xFF) + char((v >> 8) & 0xFF); }

// Four bytes in all: the page number, then the complemented CRC of those two bytes. The parse
// answers such a block by storing the blank page of that number.
QByteArray shortBlock(int n)
{
    const QByteArray head = le16(n);
    return head + le16(std::uint16_t(~RefCrc(head)));
}

// A Full block is a whole 528-byte page and a Short one four bytes. Both bad kinds keep the full
// length and the page number, so the check of head or trailer is what has to reject them.
enum class Blk { Full, Short, BadHead, BadTrailer };
struct Block {
    Blk kind;
    int page;
};

QByteArray blockBytes(const Block& b)
{
    switch (b.kind) {
    case Blk::Full: return DataPage(b.page);
    case Blk::Short: return shortBlock(b.page);
    // The number stays right, but 12 34 stands where its complement belongs. For page 110, which
    // is 6E 00, that would be 91 FF.
    case Blk::BadHead: return le16(b.page) + Hex("1234") + DataPage(b.page).mid(4);
    case Blk::BadTrailer: {
        QByteArray p = DataPage(b.page);
        // One flipped bit in the last trailer byte; the head stays valid, so the block gets past
        // the head check.
        p[527] = char(p.at(527) ^ 0x01);
        return p;
    }
    }
    return {};
}

// What a page of the file holds after the parse.
enum class Held { Old, Data, Blank };
// Differs from the default fill of DataPage(), so an earlier page and a newly stored one of the
// same number are both valid and still distinguishable.
const char kOldFill = '\x11';
} // namespace

class StreamFrames : public NcTest {};

TEST_F(StreamFrames, StopAndRequestFramesAndTheCountLimits)
{
    EXPECT_EQ(BuildStreamStop(), Hex("1EE19669F9B4"));
    // After the four mark bytes come the first page (08 00), the count (32 00), two zero bytes and
    // the CRC, 12 bytes together.
    EXPECT_EQ(BuildStreamRequest(8, 50), Hex("1EE16996080032000000EB88"));
    EXPECT_EQ(NcStream().StreamStart, 8);
    // The end is exclusive: 8 + 50 = 58 is the first page after the run.
    EXPECT_EQ(NcStream().StreamEnd, 58);
    EXPECT_EQ(BuildStreamRequest(300, 7), Sealed(Hex("1EE169962C01070000 00")));

    // A count below 3 is refused and one above 50 is cut to 50. -1 marks the refused ones, for
    // which the remaining StreamCount is not checked.
    const std::vector<std::pair<int, int>> counts = {{0, -1}, {2, -1}, {3, 3}, {50, 50}, {51, 50}, {384, 50}};
    for (const auto& [asked, taken] : counts) {
        NcStream().StreamCount = std::uint16_t(asked);
        EXPECT_EQ(ClampStreamCount(), taken > 0) << asked;
        if (taken > 0) {
            EXPECT_EQ(NcStream().StreamCount, taken) << asked;
        }
    }
}

TEST_F(StreamFrames, OnlyAWholeSealedAnswerHoldingTheMarkConfirmsStreamMode)
{
    // 34 bytes and the CRC make the 36 of a valid answer. The mark sits at byte 5, inside the body
    // rather than at its start.
    QByteArray body(34, '\0');
    body.replace(5, 2, Hex("1EE1"));
    QByteArray noMark(34, '\x22');
    QByteArray badCrc = Sealed(body);
    badCrc[35] = char(badCrc.at(35) ^ 0x40);
    // The accepted answer is spoilt in one respect at a time. The 35-byte one, for instance,
    // carries a correct CRC, so its length alone must get it rejected.
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"36 bytes", Sealed(body), true},
        {"35 bytes", Sealed(body.left(33)), false},
        {"no 1E E1", Sealed(noMark), false},
        {"bad CRC", badCrc, false},
        {"a byte too many", Sealed(body) + '\0', false},
    };
    for (const auto& c : cases) {
        // Reset for each case; otherwise the flags set by the accepted first case would still
        // stand in the later ones.
        St().StreamMode = false;
        NcLine().NewCReplyOk = false;
        NcLine().NewCReqKind = NcReq::Stream;
        St().RxBufNewC = c.bytes;
        EXPECT_EQ(CheckNcReply(), c.accepted) << c.name;
        EXPECT_EQ(St().StreamMode, c.accepted) << c.name;
        EXPECT_EQ(NcLine().NewCReplyOk, c.accepted) << c.name;
        // An accepted answer is taken out of the receive buffer, while a rejected one stays there.
        EXPECT_EQ(St().RxBufNewC.isEmpty(), c.accepted) << c.name;
    }
}

// Works on a real page file for serial number 1234, into which the parse stores blocks. The tests
// read the pages back from it.
class StreamParse : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        // Edition and serial number go in before the file is opened, because its name,
        // pb_Nj001234.prb, is made from them.
        St().Edition = 4;
        St().Passport[0] = QStringLiteral("1234");
        ASSERT_TRUE(OpenOrCreatePageFile());
    }
    void TearDown() override
    {
        ResetStreamBuffers();
        NcStream() = {};
        NcTest::TearDown();
    }

    // The pages around the run hold an earlier read's data.
    void fillOld(int from, int to)
    {
        // The range is cut to the pages of the image, as a case may ask for two pages beyond
        // either end of its run.
        for (int n = std::max(0, from); n <= std::min(to, kLastImagePage); ++n)
            ASSERT_TRUE(SeekPage(n) && WritePage(DataPage(n, kOldFill)));
    }

    // Whatever the file holds there, valid or not.
    QByteArray filePage(int n)
    {
        // The page passes through the shared Nc().ParPage, which the next read overwrites, so the
        // caller gets its own value.
        if (SeekPage(n))
            ReadPage();
        return Nc().ParPage;
    }
};

TEST_F(StreamParse, BlocksAreTakenOnlyWithinTheRunAndABadOneEndsIt)
{
    struct Case {
        const char* name;
        int first, count;
        std::vector<Block> blocks;
        std::map<int, Held> held;   // pages of the file checked after the parse
        int stored;
        bool failed;
    };
    std::vector<Block> tenThenBadHead;
    std::map<int, Held> tenHeld;
    // Ten good pages, 100 to 109, in a run of twelve. The bad head at 110 must leave those ten
    // stored and page 110 as it was.
    for (int n = 100; n < 110; ++n) {
        tenThenBadHead.push_back({Blk::Full, n});
        tenHeld[n] = Held::Data;
    }
    tenThenBadHead.push_back({Blk::BadHead, 110});
    tenHeld[110] = Held::Old;

    // A block counts when its number lies in the run, in whatever order it comes. In the run 50 to
    // 52, page 53 is already outside. Page 49 arriving first ends the parse at once, so the good
    // page 50 behind it is not stored either. With page 61 sent twice, four blocks still count as
    // three pages.
    const std::vector<Case> cases = {
        {"ten good blocks, then a bad head", 100, 12, tenThenBadHead, tenHeld, 10, true},
        {"a short block is the blank page", 398, 5,
         {{Blk::Full, 398}, {Blk::Full, 399}, {Blk::Short, 400}, {Blk::Full, 401}, {Blk::Full, 402}},
         {{399, Held::Data}, {400, Held::Blank}, {401, Held::Data}, {403, Held::Old}}, 5, false},
        {"out of order", 200, 4, {{Blk::Full, 202}, {Blk::Full, 200}, {Blk::Short, 203}, {Blk::Full, 201}},
         {{199, Held::Old}, {200, Held::Data}, {201, Held::Data}, {202, Held::Data}, {203, Held::Blank}}, 4, false},
        {"a page beyond the image", 2300, 30, {{Blk::Full, 2300}, {Blk::Full, 3000}},
         {{2300, Held::Data}, {2301, Held::Old}}, 1, true},
        {"the page after the run", 50, 3, {{Blk::Full, 50}, {Blk::Full, 53}},
         {{50, Held::Data}, {51, Held::Old}, {53, Held::Old}}, 1, true},
        {"a page before the run", 50, 3, {{Blk::Full, 49}, {Blk::Full, 50}},
         {{49, Held::Old}, {50, Held::Old}}, 0, true},
        {"a short block outside the run", 50, 3, {{Blk::Short, 55}}, {{55, Held::Old}}, 0, true},
        {"a repeated block counts once", 60, 3, {{Blk::Full, 60}, {Blk::Full, 61}, {Blk::Full, 61}, {Blk::Full, 62}},
         {{60, Held::Data}, {61, Held::Data}, {62, Held::Data}}, 3, false},
        {"a bad trailer", 70, 3, {{Blk::Full, 70}, {Blk::BadTrailer, 71}, {Blk::Full, 72}},
         {{70, Held::Data}, {71, Held::Old}, {72, Held::Old}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pages on either side of the run are filled too, so a block stored just outside it
        // would show, such as 49 or 53.
        fillOld(c.first - 2, c.first + c.count + 2);
        ResetStreamBuffers();
        // Sets StreamStart and StreamEnd, by which blocks are accepted. The count is set by hand
        // after it.
        BuildStreamRequest(std::uint16_t(c.first), std::uint16_t(c.count));
        NcStream().StreamCount = std::uint16_t(c.count);
        NcStream().StreamDone = false;
        for (const Block& b : c.blocks)
            AppendStreamBytes(blockBytes(b));
        ParseStreamBlocks(true);
        EXPECT_EQ(NcStream().StreamStoredCount, c.stored);
        EXPECT_EQ(NcStream().StreamFailed, c.failed);
        // Called with true, the parse finishes the run in the broken cases as well: StreamDone is
        // set beside StreamFailed.
        EXPECT_TRUE(NcStream().StreamDone);
        for (const auto& [n, held] : c.held) {
            const QByteArray page = filePage(n);
            switch (held) {
            case Held::Old: EXPECT_EQ(page, DataPage(n, kOldFill)) << n; break;
            case Held::Data: EXPECT_EQ(page, DataPage(n)) << n; break;
            case Held::Blank: EXPECT_EQ(page, MakeBlankPage(n)) << n; break;
            }
        }
        // The image keeps its size, so a number like 3000 has not made the file longer.
        EXPECT_EQ(QFile(folder.path("EEx_NewC/pb_Nj001234.prb")).size(), kImageBytes);
    }
}

TEST_F(StreamParse, AnUnfinishedBlockWaitsAndTheBufferDropsWhatIsPastItsSize)
{
    BuildStreamRequest(80, 3);
    NcStream().StreamCount = 3;
    // 828 bytes: page 80 is complete and stored, while the 300 bytes of page 81 wait in the buffer
    // without counting as an error.
    AppendStreamBytes(DataPage(80) + DataPage(81).left(300));
    ParseStreamBlocks(false);
    EXPECT_FALSE(NcStream().StreamDone);
    EXPECT_FALSE(NcStream().StreamFailed);
    EXPECT_EQ(NcStream().StreamStoredCount, 1);
    // The missing 228 bytes complete page 81, and page 82 brings the run to its three pages.
    AppendStreamBytes(DataPage(81).mid(300) + DataPage(82));
    ParseStreamBlocks(false);
    EXPECT_TRUE(NcStream().StreamDone);
    EXPECT_EQ(NcStream().StreamStoredCount, 3);

    // Fifty full pages fill the buffer; what follows them is dropped.
    ResetStreamBuffers();
    BuildStreamRequest(500, 50);
    NcStream().StreamCount = 50;
    NcStream().StreamDone = false;
    for (int n = 500; n < 550; ++n)
        AppendStreamBytes(DataPage(n));
    AppendStreamBytes(DataPage(550) + shortBlock(551));
    // 50 * 528 = 26400 bytes. Page 550 and the short block find no room, and the full run still
    // parses without failure.
    EXPECT_EQ(NcStream().StreamBuf.size(), 26400);
    ParseStreamBlocks(true);
    EXPECT_EQ(NcStream().StreamStoredCount, 50);
    EXPECT_FALSE(NcStream().StreamFailed);
    EXPECT_EQ(filePage(549), DataPage(549));
    EXPECT_NE(filePage(550), DataPage(550));
}

TEST_F(StreamParse, TheControlTickStoresTheRunAndMovesTheReadPositionToItsLastPage)
{
    Quiz().SelKind = SelKindNo::Hourly;
    // A reference to the shared position, so the changes made by the tick show up in it directly.
    KindPosition& start = Quiz().StartPos[SelKindNo::Hourly];
    start = {0, 40, 48, 0};   // the run's first page, as the read leaves it
    // Starting the transfer also starts the control timer. It is stopped so that the tick runs
    // exactly once, where the test calls it.
    StartStreamTransfer(48, 5);
    ContrStreamDataTimer().stop();
    for (int n = 48; n < 53; ++n)
        AppendStreamBytes(DataPage(n));
    ContrStreamDataTick();
    EXPECT_TRUE(NcStream().StreamDone);
    EXPECT_FALSE(St().RxToNewCor);
    // Page within the area and absolute page move together, 8 apart for the hourly kind: the run
    // 48 to 52 ends at 44 and 52.
    EXPECT_EQ(start.page, 44);
    EXPECT_EQ(start.absPage, 52);
    EXPECT_EQ(filePage(52), DataPage(52));

    // A run broken by a bad block keeps the position at the unbroken part.
    start = {0, 100, 108, 0};
    StartStreamTransfer(108, 6);
    ContrStreamDataTimer().stop();
    for (int n : {108, 109, 111})
        AppendStreamBytes(DataPage(n));
    AppendStreamBytes(blockBytes({Blk::BadHead, 112}));
    ContrStreamDataTick();
    EXPECT_FALSE(NcStream().StreamDone);
    EXPECT_TRUE(NcStream().StreamFailed);
    EXPECT_FALSE(ContrStreamDataTimer().isActive());
    // Pages 108, 109 and 111 are stored, but 110 is missing. The position therefore stops at 109,
    // which is 101 in the area, and the gap stays ahead of it although 111 is in the file.
    EXPECT_EQ(start.page, 101);
    EXPECT_EQ(start.absPage, 109);
    EXPECT_EQ(filePage(111), DataPage(111));
}
