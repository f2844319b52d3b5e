/*
 * Runs one stream of pages from request to page file. StartStreamTransfer clears the state and
 * asks for the run, AppendStreamBytes collects the bytes, and the control tick parses the whole
 * buffer from its start again and again until the walk reports an end. A second parse then stores
 * the blocks, and the read position follows the unbroken part. The state in NcStream() is shared
 * by these steps, so a new run must start with the reset, and the parser only raises the done and
 * failed flags, leaving it to its callers to clear them.
 */
#include "newcorr/NcStream.h"

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewCLogic.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <algorithm>
#include <bitset>

NcStreamState& NcStream()
{
    static NcStreamState s;
    return s;
}

namespace {
constexpr int kControlMs = 500;
constexpr int kDebStreamMs = 5;
const QByteArray kStreamHead = QByteArray::fromHex("1EE1");
const QByteArray kStopFrame = QByteArray::fromHex("1EE19669");
const QByteArray kRequestHead = QByteArray::fromHex("1EE16996");

NcStreamState& ss() { return NcStream(); }

// Within the run asked for, and so within the image and the taken flags.
bool inRun(int page)
{
    return page >= ss().StreamStart && page < ss().StreamEnd && page <= kLastImagePage &&
           page - ss().StreamStart < kStreamMaxPages;
}

// The blocks of the buffer in arrival order, judged; `visit` sees each
// block taken, with its bytes.  Ends at a block not taken (failed), at the
// last page of the run (done) or where the buffer's bytes run out.
template <typename Visit> void walkBlocks(Visit visit)
{
    // A full block starts with its page number and the bitwise complement of it, so page 5 comes
    // as 0x0005 and 0xFFFA. A short block has the number followed by the CRC of those two bytes.
    // The complement is tested first because it decides how many bytes to wait for.
    NcStreamState& s = ss();
    const QByteArray& buf = s.StreamBuf;
    std::bitset<kStreamMaxPages> taken;
    qsizetype pos = 0;
    for (int index = 0; index < kStreamBlocks && pos + kShortBlockBytes <= buf.size(); ++index) {
        const std::uint16_t n = BytesToWord(buf, pos);
        const std::uint16_t c = BytesToWord(buf, pos + 2);
        s.StreamBlockPage[std::size_t(index)] = n;
        std::uint8_t state = StreamBlock::Bad;
        int size = kShortBlockBytes;
        if (c == std::uint16_t(~n)) {
            size = kPageBytes;
            // The state stays NotParsed here and neither flag is raised, so the next tick tries
            // this block again with more bytes.
            if (pos + size > buf.size())
                break;   // the rest of the block is still on its way
            const QByteArray block = buf.mid(pos, size);
            if (block == AppendCrc16Inverted(block.left(kPageDataBytes)))
                state = StreamBlock::Good;
        } else if (buf.mid(pos, 4) == AppendCrc16Inverted(buf.mid(pos, 2))) {
            state = StreamBlock::Short;
        }
        if (state != StreamBlock::Bad && !inRun(n))
            state = StreamBlock::Bad;
        s.StreamBlockState[std::size_t(index)] = state;
        if (state == StreamBlock::Bad) {
            s.StreamFailed = true;
            s.StreamDone = true;
            break;
        }
        visit(index, n, buf.mid(pos, size));
        // inRun has passed, so the offset lies within 0 to 49 and fits the bitset. A repeated page
        // is still visited and stored again, but adds nothing to the count.
        const std::size_t offset = std::size_t(n - s.StreamStart);
        if (!taken.test(offset)) {
            taken.set(offset);
            s.StreamStoredCount += 1;
        }
        pos += size;
        if (s.StreamStoredCount >= s.StreamCount) {
            s.StreamDone = true;
            break;
        }
    }
    // With a run from page 100 and pages 100, 101 and 103 taken, the stored count is 3 but the
    // lead count is 2, because page 102 breaks the run.
    while (s.StreamLeadCount < s.StreamCount && s.StreamLeadCount < kStreamMaxPages && taken.test(s.StreamLeadCount))
        s.StreamLeadCount += 1;
    // A full buffer that still misses pages of the run holds a block too many.
    if (!s.StreamDone && buf.size() >= kStreamBufBytes) {
        s.StreamFailed = true;
        s.StreamDone = true;
    }
}

void logBlockTable()
{
    if (!St().NewCDebugLog)
        return;
    NcStreamState& s = ss();
    AddDebugLine(8, QStringLiteral("***"));
    for (int i = 0; i < kStreamBlocks; ++i)
        AddDebugLine(8, QString::number(i).rightJustified(3, u'0') + QStringLiteral(" :: ") +
                            QString::number(s.StreamBlockPage[std::size_t(i)]).rightJustified(5, u'0') +
                            QStringLiteral(" :: ") + QString::number(s.StreamBlockState[std::size_t(i)]));
    AddDebugLine(8, QStringLiteral("***"));
}

QTimer* streamTimer(const char* name, int ms, void (*tick)())
{
    // The timer has no parent and is kept by the caller's static pointer for the life of the
    // program. A QTimer repeats by default, so each tick stops it first and restarts it only if
    // needed.
    auto* t = new QTimer;
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    QObject::connect(t, &QTimer::timeout, tick);
    return t;
}

// After a stream the read position of the kind in work is the last page of
// the unbroken run received, and the record scan is that page's.
void advanceReadPosition()
{
    NcStreamState& s = ss();
    const int k = Quiz().SelKind;
    if (k >= kSelKinds || s.StreamLeadCount == 0)
        return;
    KindPosition& start = Quiz().StartPos[std::size_t(k)];
    // The position already stands on the first page of the run, hence the minus one: start page 10
    // with 5 leading pages becomes 14. Pages after a gap are not counted, so the next read asks
    // for the missing one again.
    const int step = s.StreamLeadCount - 1;
    start.page = std::uint16_t(start.page + step);
    start.absPage = std::uint16_t(start.absPage + step);
    const int lastPage = s.StreamStart + step;
    ClearRecordScan();
    // The page is read back from the file, so the blocks must have been stored before this call.
    if (SeekPage(lastPage) && ReadPage())
        ScanPageRecords(AreaOfKind(k), Nc().ParPage);
}
} // namespace

QByteArray BuildStreamRequest(std::uint16_t first, std::uint16_t count)
{
    ss().StreamStart = first;
    ss().StreamEnd = std::uint16_t(first + count);
    return AppendCrc16(kRequestHead + Int16ToBytes(first) + Int16ToBytes(count) + QByteArray(2, '\0'));
}

QByteArray BuildStreamStop() { return AppendCrc16(kStopFrame); }

bool ClampStreamCount()
{
    NcStreamState& s = ss();
    // A count of 2 is refused and left unchanged, 3 passes as it is, and 80 becomes 50.
    if (s.StreamCount < kStreamMinPages)
        return false;
    s.StreamCount = std::min<std::uint16_t>(s.StreamCount, kStreamMaxPages);
    return true;
}

bool CheckStreamAnswer()
{
    QByteArray& b = St().RxBufNewC;
    if (b.size() < kStreamAnswerBytes)
        return false;
    const QByteArray body = b.left(kStreamAnswerBytes - 2);
    // The comparison covers the whole buffer, so bytes after the 36th also make the answer fail.
    if (!body.contains(kStreamHead) || b != AppendCrc16(body))
        return false;
    NcLine().NewCReplyOk = true;
    St().StreamMode = true;
    Quiz().StreamMode = true;
    NewCorrReplyTimer().stop();
    b.clear();
    return true;
}

void ResetStreamBuffers()
{
    NcStreamState& s = ss();
    s.StreamBuf.clear();
    // Cleared only here and not by the parser, so a block parsed on many ticks moves the page
    // counter once.
    s.StreamBlockSeen.fill(false);
    s.StreamBlockState.fill(StreamBlock::NotParsed);
    s.StreamBlockPage.fill(0);
    s.StreamStart = 0;
    s.StreamEnd = 0;
    s.StreamStoredCount = 0;
    s.StreamLeadCount = 0;
    s.StreamFailed = false;
    St().RxToNewCor = false;
}

void AppendStreamBytes(const QByteArray& bytes)
{
    QByteArray& buf = ss().StreamBuf;
    // Once the buffer is full the difference is 0 and nothing more is added.
    buf += bytes.left(std::max<qsizetype>(0, kStreamBufBytes - buf.size()));
}

void StoreStreamPage(int page, const QByteArray& block)
{
    if (SeekPage(page))
        WritePage(block);
}

void ParseStreamBlocks(bool store)
{
    NcStreamState& s = ss();
    s.StreamStoredCount = 0;
    s.StreamLeadCount = 0;
    s.StreamBlockState.fill(StreamBlock::NotParsed);
    s.StreamBlockPage.fill(0);
    walkBlocks([&](int index, std::uint16_t n, const QByteArray& block) {
        // A short block has no page data, so a blank page with its number takes its place in the
        // file.
        if (store)
            StoreStreamPage(n, block.size() == kPageBytes ? block : MakeBlankPage(n));
        bool& seen = s.StreamBlockSeen[std::size_t(index)];
        if (!seen) {
            seen = true;
            NcRequestCount() += 1;
            NcLine().CurPage = n;
        }
    });
    if (store)
        logBlockTable();
}

QTimer& ContrStreamDataTimer()
{
    static QTimer* t = streamTimer("tContrStreamData", kControlMs, ContrStreamDataTick);
    return *t;
}

void StartStreamTransfer(std::uint16_t first, std::uint16_t count)
{
    // The reset must come first: it zeroes StreamStart and StreamEnd, which BuildStreamRequest
    // sets, and drops RxToNewCor, which is raised below.
    ResetStreamBuffers();
    NcStreamState& s = ss();
    s.StreamDone = false;
    s.StreamCount = count;
    const QByteArray frame = BuildStreamRequest(first, count);
    St().RxToNewCor = true;
    // Sent as a repeat: the blocks answer it, not a reply the line's timer waits for.
    if (RsNC().NewCStreamDebug) {
        s.DebNextPage = first;
        DebStreamDataTimer().start();
    } else {
        SendCorrRequest(false, NcReq::Stream, frame);
    }
    ContrStreamDataTimer().start();
}

void ContrStreamDataTick()
{
    NcStreamState& s = ss();
    ContrStreamDataTimer().stop();
    ParseStreamBlocks(false);
    if (!s.StreamDone) {
        ContrStreamDataTimer().start();
        return;
    }
    St().RxToNewCor = false;
    if (St().NewCDebugLog)
        AddDebugLine(7, QStringLiteral("СТОП"));
    // The first parse left these flags raised, and the storing parse has to reach its own verdict
    // on the same buffer.
    s.StreamDone = false;
    s.StreamFailed = false;
    ParseStreamBlocks(true);
    advanceReadPosition();
    // From here on StreamDone means that the full run was stored; a failed stream leaves it false
    // with StreamFailed set.
    s.StreamDone = !s.StreamFailed && s.StreamStoredCount == s.StreamCount;
}

QTimer& DebStreamDataTimer()
{
    static QTimer* t = streamTimer("tDebStreamData", kDebStreamMs, DebStreamDataTick);
    return *t;
}

void DebStreamDataTick()
{
    NcStreamState& s = ss();
    DebStreamDataTimer().stop();
    // StreamEnd is one past the last page, so a run of 3 from page 10 asks for 10, 11 and 12.
    if (s.DebNextPage >= s.StreamEnd)
        return;
    SendCorrRequest(true, NcReq::Page, BuildPageRequest(s.DebNextPage));
    s.DebNextPage += 1;
}

void StopStreamTest()
{
    DebStreamDataTimer().stop();
    ContrStreamDataTimer().stop();
    St().RxToNewCor = false;
    St().StreamMode = false;
    // The read position is not moved here, unlike at the end of the control tick.
    ParseStreamBlocks(true);
}
