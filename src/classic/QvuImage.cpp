/*
 * Checks the corrector image held by the printer-port transfer unit and then reads it block by
 * block into the archive decoders. AcceptQvuImage or IsOtherFamilyImage comes first: each reads
 * the top of chip 3, compares the stored sum, decodes the parameters and, on success, leaves the
 * read position at chip 0, block 0. QvuReadNextBlock then takes one block per call, puts it in
 * RxData and lets QvuDispatchBlock choose the decoder from the block number. The position lives in
 * QvuLpt() and the running sum in Corr().ImageSum, so both outlast the calls.
 */
#include "classic/QvuImage.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectCurrent.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/LptBus.h"
#include "classic/ParamMemory.h"
#include "common/Win1251.h"
#include "link/DebugRS.h"
#include "link/DebugRSLog.h"
#include "platform/Parport.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <array>
#include <memory>

namespace {
// A run of blocks, both ends inclusive, that belongs to one archive. The ranges in the table join
// without gaps from 0 to 511, so a block has exactly one section.
struct Section {
    int first;
    int last;
    // Counted from 1: the hourly section's 3 sets element 2 of ReadItemFlags.
    int flag;          // read-item flag set at the first block
    int readItem;      // 0: the current read item stays
    ClassicArchive archive;
    ArchiveKind grid;
    const char* name;
    int counterStep;
    int rowsOver;      // grid rows = counter + this
};

// clang-format off
constexpr std::array<Section, 7> kSections = {{
    {0, 51, 6, 0, ClassicArchive::Alarm, ArchiveKind::Alarm, "аварийный", 16, 16},
    {52, 255, 3, 3, ClassicArchive::Hourly, ArchiveKind::Hourly, "часовой", 8, 3},
    {256, 383, 9, 0, ClassicArchive::Operative, ArchiveKind::Operative, "оперативный", 16, 3},
    {384, 447, 7, 0, ClassicArchive::Interventions, ArchiveKind::Interventions, "вмешательств", 16, 3},
    {448, 479, 4, 4, ClassicArchive::Daily, ArchiveKind::Daily, "суточный", 8, 3},
    {480, 487, 5, 5, ClassicArchive::Monthly, ArchiveKind::Monthly, "месячный", 8, 3},
    {488, 511, 10, 10, ClassicArchive::Service, ArchiveKind::Service, "служебный", 32, 3},
}};
// clang-format on

const Section* sectionOf(int block)
{
    // Block 51 still falls in the alarm section and 52 opens the hourly one; only a number outside
    // 0..511 gets past the loop.
    for (const Section& s : kSections)
        if (block >= s.first && block <= s.last)
            return &s;
    return nullptr;
}

// Aims the position at chip 3 while the image's top is being checked. A check that succeeds must
// call readPositionToStart afterwards, or the read would begin on chip 3.
void resetReadCounters()
{
    St().ParBlockLen = 0;
    St().ReqBlocksLeft = 1;
    QvuLptState& q = QvuLpt();
    q.LptChip = 3;
    q.LptMemAddr = 0;
    q.LptBlockNo = 0;
}

void readPositionToStart()
{
    St().ReqBlocksLeft = 1;
    QvuLptState& q = QvuLpt();
    q.LptChip = 0;
    q.LptMemAddr = 0;
    q.LptBlockNo = 0;
    q.BlocksSinceCycle = 0;
}

void decodeParams(const QByteArray& block)
{
    St().RxData = block;
    DecodeParamBlock(block, true);
}

// The sum a block keeps in its bytes 254 (low) and 255.
std::uint16_t storedSum(const QByteArray& block) { return StoredImageSum(block, 254); }

// The sum covers bytes 0..253 only, since the last two hold the sum itself. The block must have at
// least 256 bytes, because they are reached by index.
bool blockSumGood(const QByteArray& block) { return ImageSum16(block.left(254)) == storedSum(block); }

// The coefficient block of the 1.01, 2.01 and 1.02 lines; false refuses the image.
bool takeCoefficients(LptBus& bus)
{
    ProgramState& st = St();
    if (!st.Model102 && !st.Model101 && !st.Model201)
        return true;
    // The coefficient block carries a sum of its own, so it is tested apart from the running sum
    // of the parameter memory.
    Corr().ImageSum = 0;
    const QByteArray block = bus.QvuReadBlockRetry(3, kQvuCoefAddress);
    // The size test stands first: an empty or short block is refused before the sum's bytes are
    // indexed.
    if (block.size() != kQvuBlockBytes || !blockSumGood(block)) {
        QvuLpt().QvuImageRefused = true;
        return false;
    }
    StoreCoefficientWords(block);
    return true;
}

// The common start of both layout checks: the window emptied, the unit
// power-cycled, the sum cleared, and chip 3's identification block read.
QByteArray startImageCheck(LptBus& bus)
{
    QvuLpt().QvuImageRefused = false;
    ResetCorrectWindow();
    bus.LptPowerCycle();
    resetReadCounters();
    Corr().ImageSum = 0;
    return bus.QvuReadBlockRetry(3, kQvuIdentAddress);
}

// The last parameter block ends the running sum and holds the sum kept for
// it; a difference refuses the image.
bool closeImageSum(const QByteArray& last)
{
    // A reference, so the last block is added to what the caller has already summed. Only 254
    // bytes go in, as the other two are the value compared with.
    std::uint16_t& sum = Corr().ImageSum;
    sum = ImageSum16(last.left(254), sum);
    if (sum == storedSum(last))
        return true;
    QvuLpt().QvuImageRefused = true;
    return false;
}

// A parameter block of chip 3, shown in the exchange monitor; false, with the
// exchange error shown, when the unit did not answer.
bool readParamBlock(LptBus& bus, int address, QByteArray& block)
{
    block = bus.QvuReadBlockRetry(3, address);
    // Logged before the acknowledgement is looked at, so a failed read shows in the monitor too.
    // The number counts through all chips: with 256-byte blocks and 32 KB chips, address 0x7E00 of
    // chip 3 is 3 * 128 + 126 = 510.
    if (TDebug_RS* monitor = Debug_RS())
        monitor->LogLptBlock(3 * kQvuChipBytes / kQvuBlockBytes + address / kQvuBlockBytes, block);
    if (bus.LptAckSeen)
        return true;
    ErrorBox(CorrText(CorrErrorRow::ErrLptExchangeImage));
    return false;
}

// Not owned here. While set, it takes precedence over the printer port.
BytePort* g_testPort = nullptr;
std::unique_ptr<Parport> g_parport;
} // namespace

QvuLptState& QvuLpt()
{
    static QvuLptState s;
    return s;
}

// The bytes go through an unsigned type so that one above 0x7F is not sign-extended: 0x34 followed
// by 0x92 gives 0x9234. Both `at` and `at + 1` must lie inside the image.
std::uint16_t StoredImageSum(const QByteArray& image, int at)
{
    return std::uint16_t(std::uint8_t(image.at(at)) | std::uint8_t(image.at(at + 1)) << 8);
}

// Uses the first 112 bytes, 4 for each word: the last word, w = 27, is bytes 108..111 and lands in
// element 40 or 28. With neither line's flag set nothing is stored, so the model must be known
// before the call.
void StoreCoefficientWords(const QByteArray& coef)
{
    ProgramState& st = St();
    for (int w = 0; w < 28; ++w) {
        if (st.Model102)
            st.ParWords102[std::size_t(13 + w)] = coef.mid(4 * w, 4);
        else if (st.Model101 || st.Model201)
            st.ParWords[std::size_t(1 + w)] = coef.mid(4 * w, 4);
    }
}

// Passing the previous result as `start` continues one sum over several blocks. It wraps at 16
// bits: 0xFFFF plus a byte of 2 gives 1.
std::uint16_t ImageSum16(const QByteArray& bytes, std::uint16_t start)
{
    std::uint16_t sum = start;
    for (char c : bytes)
        sum = std::uint16_t(sum + std::uint8_t(c));
    return sum;
}

// The flags are cleared ahead of both tests, so those of an earlier image do not survive an empty
// text.
bool AcceptImageIdentity(const QString& version)
{
    ClearModelFlags();
    if (version.isEmpty())
        return false;
    if (ApplyModelLetter(version))
        return true;
    QvuLpt().QvuImageRefused = true;
    return false;
}

bool AcceptQvuImage(LptBus& bus)
{
    const QByteArray a = startImageCheck(bus);
    std::uint16_t& sum = Corr().ImageSum;
    if (a.isEmpty()) {
        QvuLpt().QvuImageRefused = true;
        return false;
    }
    const QString ident = FromCp1251(a.left(kQvuIdentChars));
    if (!AcceptImageIdentity(IdentVersion(ident)))
        return false;
    CorrWin().setText(QStringLiteral("StaticText2"), ident);
    // The identification's 64 bytes stay out of the sum: it starts at 0x7D40, offset 64 of the
    // first block, and runs on through the next two.
    sum = ImageSum16(a.mid(kQvuParamAddress - kQvuIdentAddress), sum);

    resetReadCounters();
    QByteArray b, c;
    if (!readParamBlock(bus, kQvuIdentAddress + 0x100, b))
        return false;
    sum = ImageSum16(b, sum);
    if (!readParamBlock(bus, kQvuIdentAddress + 0x200, c))
        return false;
    if (!closeImageSum(c))
        return false;

    // The parameter memory begins 64 bytes into a block, so each page is joined from the last 192
    // bytes of one read and the first 64 of the next: 0x7D40..0x7E3F, then 0x7E40..0x7F3F. The
    // third has no successor and is filled up with zeros. Decoding waits until closeImageSum has
    // accepted all three blocks.
    const QByteArray filler(kQvuPageBytes, '\0');
    decodeParams(a.mid(64) + b.left(64));
    decodeParams(b.mid(64) + c.left(64));
    decodeParams(c.mid(64) + filler);
    if (!takeCoefficients(bus))
        return false;
    FillCorrectorParams();
    readPositionToStart();
    return true;
}

// Differs from AcceptQvuImage in its layout: the identification text sits 192 bytes into the first
// block, and the parameters begin on a block boundary at 0x7E00, so blocks are decoded whole
// without joining. No model letter is tested and no coefficients are read.
bool IsOtherFamilyImage(LptBus& bus)
{
    const QByteArray a = startImageCheck(bus);
    CorrWin().setText(QStringLiteral("StaticText2"),
                      FromCp1251(a.mid(kQvuOtherIdentAddress - kQvuIdentAddress, kQvuIdentChars)));
    resetReadCounters();
    std::uint16_t& sum = Corr().ImageSum;
    // The first block takes no part in this layout's sum.
    sum = 0;
    QByteArray b, c;
    if (!readParamBlock(bus, kQvuIdentAddress + 0x100, b))
        return false;
    sum = ImageSum16(b, sum);
    decodeParams(b);
    if (!readParamBlock(bus, kQvuIdentAddress + 0x200, c))
        return false;
    if (!closeImageSum(c))
        return false;
    decodeParams(c);
    FillCorrectorParams();
    readPositionToStart();
    return true;
}

bool QvuDispatchBlock()
{
    const int block = QvuLpt().LptBlockNo;
    const Section* s = sectionOf(block);
    if (!s)
        return true;
    ProgramState& st = St();
    ClassicArchiveDecoder& d = ClassicDecoder();
    // The decoder is set up only at a section's first block, so blocks have to arrive in order. If
    // that block is read again, the set-up runs again with it.
    if (block == s->first) {
        st.ReadItemFlags[std::size_t(s->flag - 1)] = 1;
        ClassicArchiveDecoder::ClearEmptyRecordStop();
        d.StartArchiveRead(s->archive, 0);
        if (s->readItem)
            st.ReadItem = std::uint8_t(s->readItem);
    }
    if (s->archive == ClassicArchive::Operative)
        st.ReqBlocksLeft = 1;
    if (block == 383 || block == 447)
        st.ReqBlocksLeft = 0;
    // After an empty record the rest of the section is accepted undecoded, which lets the position
    // move on. The first block of the next section lifts the stop.
    if (ClassicArchiveDecoder::EmptyRecordStop())
        return true;
    d.context().selectiveRead = false;
    return d.DecodePage(s->archive, st.RxData);
}

// Call once per damaged block, since each call grows the counter again. In the hourly section a
// counter of 10 becomes 18 and the grid gets 21 rows.
QString QvuSectionName()
{
    const Section* s = sectionOf(QvuLpt().LptBlockNo);
    if (!s)
        return {};
    ClassicArchiveDecoder& d = ClassicDecoder();
    d.setRowCounter(std::uint16_t(d.rowCounter() + s->counterStep));
    CorrectGrids().grid(s->grid).setRowCount(d.rowCounter() + s->rowsOver);
    return QString::fromUtf8(s->name);
}

bool QvuReadNextBlock(LptBus& bus)
{
    QvuLptState& q = QvuLpt();
    // With this setting on, reading until an empty record is switched off in both places that hold
    // the choice.
    if (LinkCfg().chB_Deb) {
        Corr().ReadUntilEmpty = false;
        ClassicDecoder().context().readUntilEmpty = false;
    }
    const QByteArray block = bus.QvuReadBlockRetry(q.LptChip, q.LptMemAddr);
    St().RxData = block;
    if (!bus.LptAckSeen) {
        ErrorBox(CorrText(CorrErrorRow::ErrLptExchange));
        q.LptStop = true;
        return false;
    }
    // Advanced ahead of the dispatch and taken back if the decoder wants the block again.
    // LptBlockNo has not moved by then, so address and block number still agree on the next call.
    q.LptMemAddr += kQvuBlockBytes;
    if (!QvuDispatchBlock()) {
        q.LptMemAddr -= kQvuBlockBytes;
        return false;
    }
    ++q.LptBlockNo;
    ++q.BlocksSinceCycle;
    // The address restarts on each chip while LptBlockNo runs on. Past the last chip the answer is
    // false with LptStop set, although the final block was dispatched; callers tell the end from a
    // repeat by LptStop.
    if (q.LptMemAddr >= kQvuChipBytes) {
        q.LptMemAddr = 0;
        if (++q.LptChip > kQvuChips - 1) {
            q.LptStop = true;
            return false;
        }
    }
    // The unit is power-cycled after every 20 accepted blocks; repeated reads do not count. The
    // position is kept on this side, so reading goes on where it was.
    if (q.BlocksSinceCycle >= 20) {
        q.BlocksSinceCycle = 0;
        bus.LptPowerCycle();
    }
    return true;
}

// The port object is made on first use and stays owned here; callers must not delete the pointer.
// A failed open is tried again on the next call.
BytePort* OpenQvuBytePort()
{
    if (g_testPort)
        return g_testPort;
    if (!g_parport)
        g_parport = std::make_unique<Parport>();
    if (!g_parport->isOpen() && !g_parport->open())
        return nullptr;
    return g_parport.get();
}

// Closes but keeps the object, so pointers handed out earlier stay valid and OpenQvuBytePort can
// open it again. A test port is left alone.
void CloseQvuBytePort()
{
    if (g_parport)
        g_parport->close();
}

void SetQvuBytePort(BytePort* port) { g_testPort = port; }

// Each hook builds its bus anew, so changed delays in the program state apply from the next call.
// ReadBlock answers nullopt both for a port that does not open and for an empty block, without a
// message; ResetUnit does show one.
void RegisterLptDumpHooks()
{
    LptDumpHook().ResetUnit = [] {
        if (BytePort* port = OpenQvuBytePort())
            LptBus(*port, St().LptBitDelay, St().LptAckDelay).LptPowerCycle();
        else
            ErrorBox(LptMissingText());
    };
    LptDumpHook().ReadBlock = [](int chip, int address, bool invert) -> std::optional<QByteArray> {
        BytePort* port = OpenQvuBytePort();
        if (!port)
            return std::nullopt;
        LptBus bus(*port, St().LptBitDelay, St().LptAckDelay);
        bus.setInvertReads(invert);
        QByteArray block = bus.QvuReadBlockRetry(chip, address);
        if (block.isEmpty())
            return std::nullopt;
        return block;
    };
    LptDumpHook().ReleaseUnit = CloseQvuBytePort;
    LptDumpHook().Available = QvuBytePortAvailable;
}

bool QvuBytePortAvailable() { return g_testPort || (g_parport && g_parport->isOpen()) || ParportAvailable(); }
