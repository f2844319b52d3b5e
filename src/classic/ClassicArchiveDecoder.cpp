/*
 * Checks archive pages record by record and writes them as rows of text into the archive grids.
 * DecodePage is the centre: it cuts the page, tests each checksum, and hands good records to
 * writeRecord, which adds number and date before a per-archive writer fills the rest. The row
 * counter, the retry count and the give-up flag live in the decoder between pages, so
 * StartArchiveRead must come before the first page of a new read. A memory image and a live reply
 * take the same path; the image is cut into pages here, while live pages come from the program
 * state.
 */
#include "classic/ClassicArchiveDecoder.h"

#include "classic/ClassicDecodeSetup.h"
#include "classic/CorrectState.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "shell/ProgramState.h"

namespace {

constexpr double KgfPerMPa = 10.19716;
constexpr double GcalToGJ = 4.1868;
constexpr double HighPressureKgf = 6.0;   // from here the correction word has 3 decimals
constexpr int ValueWidth = 20;
constexpr int OperativeLastRecords = 2032;   // page 127 holds records 2032..2039 only
constexpr int StateBits = 12;

// State letters by the two-bit code "bit of B, bit of A": 00, 01, 10, 11.
constexpr std::array<char16_t, 4> DotCodeLetters = {u'x', u'.', u'o', u'O'};

QString real(double value, int decimals)
{
    return FormatReal(value, ValueWidth, decimals);
}

// Tests the three stamp bytes at the start of a record; a shorter piece doesn't count as empty.
bool stampEmpty(const QByteArray& rec)
{
    return rec.size() >= 3 && rec[0] == 0 && rec[1] == 0 && rec[2] == 0;
}

QString hex4(std::uint16_t word)
{
    return IntToHexDigits(word, 4);
}

} // namespace

bool ClassicRecordOk(const QByteArray& record)
{
    // The bytes must add up to 0 modulo 256, so 01 FF passes and 01 FE fails. A record of zeros
    // passes too, but an empty one is refused explicitly, since its sum would also be 0.
    std::uint8_t sum = 0;
    for (char b : record)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(b));
    return !record.isEmpty() && sum == 0;
}

QString PressureText(std::uint16_t word, bool inMPa)
{
    // The word is in thousandths: 5000 gives 5.000, or 0.490 after the division for MPa.
    double p = word / 1000.0;
    if (inMPa)
        p /= KgfPerMPa;
    return real(p, 3);
}

QString CorrectionText(std::uint16_t word, std::uint16_t pressureWord)
{
    // Compares the raw pressure word, before any MPa conversion, so the shown unit can't change
    // the scale. Word 1234 gives 1.2340 at pressure word 6000, and 0.1234 at 5999.
    const double divisor = pressureWord / 1000.0 >= HighPressureKgf ? 1000.0 : 10000.0;
    return real(word / divisor, 4);
}

QString StateText(std::uint16_t a, std::uint16_t b)
{
    QString text = QStringLiteral("xxx/");
    // Bit 0 comes first. Bit i of b is the high and bit i of a the low part of the letter index,
    // so a = 0x4001 with b = 0x0001 gives "Зxx/O" followed by eleven x.
    for (int i = 0; i < StateBits; ++i)
        text += QChar(DotCodeLetters[((b >> i) & 1) << 1 | ((a >> i) & 1)]);
    if (a & 0x4000)
        text[0] = u'З';
    if (a & 0x2000)
        text[1] = u'И';
    if (a & 0x1000)
        text[2] = u'В';
    return text;
}

// ---- ClassicArchiveDecoder ----------------------------------------------------

ClassicArchiveDecoder::ClassicArchiveDecoder(ArchiveGrids& grids) : m_grids(grids) {}

ClassicReadRequest ClassicArchiveDecoder::StartArchiveRead(ClassicArchive archive, std::uint8_t servicePagesMore)
{
    // Clears what the previous read left behind; without this, new records would continue below
    // the old rows.
    m_giveUp = false;
    m_retriesLeft = ClassicRecordRetries;
    m_rowCounter = 0;
    return FullReadRequest(archive, servicePagesMore);
}

bool ClassicArchiveDecoder::PageDecodeDayMonth(ClassicArchive dailyOrMonthly, const QByteArray& page)
{
    // Another archive is ignored and reported as done, so the caller gets no reason to repeat the
    // page.
    if (dailyOrMonthly != ClassicArchive::Daily && dailyOrMonthly != ClassicArchive::Monthly)
        return true;
    return DecodePage(dailyOrMonthly, page);
}

bool ClassicArchiveDecoder::EmptyRecordStop() { return St().EmptyRecordStop; }

void ClassicArchiveDecoder::ClearEmptyRecordStop() { St().EmptyRecordStop = false; }

int ClassicArchiveDecoder::recordsInPage(ClassicArchive archive) const
{
    const ClassicArchiveArea& a = ArchiveArea(archive);
    if (archive == ClassicArchive::Operative) {
        // A page-by-page read takes its position from the cursor, a full read from the records
        // written so far. Both reach 2032 at page 127 (127 * 16), where only half a page is
        // decoded.
        const int reached = m_ctx.selectiveRead ? m_ctx.cursors.OperativePageCursor * a.recordsPerPage
                                                : m_rowCounter;
        if (reached >= OperativeLastRecords)
            return a.recordsPerPage / 2;
    }
    return a.recordsPerPage;
}

bool ClassicArchiveDecoder::DecodePage(ClassicArchive archive, const QByteArray& page)
{
    const int size = ArchiveArea(archive).recordSize;
    const int n = recordsInPage(archive);
    bool& emptyStop = St().EmptyRecordStop;
    // Kept so that a failed page can be decoded again into the same rows.
    m_savedRowCounter = m_rowCounter;
    emptyStop = false;
    int empties = 0;
    for (int i = 0; i < n; ++i) {
        // Checked only at the top of the loop, so the record that raises the flag is still written
        // and the ones after it are skipped.
        if (emptyStop)
            continue;
        // Skipped records don't advance the counter, and the page still counts as good.
        if (archive == ClassicArchive::Service && m_rowCounter > m_ctx.serviceRecordLimit)
            continue;
        QByteArray rec = page.mid(qsizetype(i) * size, size);
        // Counts empty stamps within this page; they needn't be adjacent. It runs before the
        // checksum test, so a damaged record with a zero stamp counts as well.
        if (m_ctx.readUntilEmpty && stampEmpty(rec) && ++empties == 3)
            emptyStop = true;
        // A page that is too short gives short pieces here, which fail like a bad checksum.
        if (rec.size() != size || !ClassicRecordOk(rec)) {
            if (!m_giveUp) {
                // The last permitted failure sets the give-up flag but still returns false; only
                // the next attempt accepts the page with its bad records replaced.
                if (--m_retriesLeft <= 0)
                    m_giveUp = true;
                m_rowCounter = m_savedRowCounter;
                return false;
            }
            // Stands in for a record that stayed bad, so that it still takes up a numbered row and
            // later records keep their places. It isn't put through the checksum test.
            rec = QByteArray(size - 1, '\0') + '\xFF';
        }
        writeRecord(archive, i, rec);
        ++m_rowCounter;
    }
    // A finished page restores the full number of retries for the next one.
    m_giveUp = false;
    m_retriesLeft = ClassicRecordRetries;
    return true;
}

int ClassicArchiveDecoder::beginRow(ArchiveGrid& g, ClassicArchive archive, int i)
{
    const int row = g.beginRecordRow(m_rowCounter);
    int number = m_rowCounter;
    if (m_ctx.selectiveRead) {
        const ClassicArchiveArea& a = ArchiveArea(archive);
        // Here the number is the place in the archive, while the row still follows the counter.
        // Hourly cursor 53 and i = 2 give (53 - 52) * 8 + 2 = 10, shown as 00010.
        number = (m_ctx.cursors.cursorOf(archive) - a.firstPage) * a.recordsPerPage + i;
    }
    g.setCell(row, 0, RecordNumberText(number));
    return row;
}

void ClassicArchiveDecoder::writeRecord(ClassicArchive archive, int i, const QByteArray& rec)
{
    ArchiveGrid& g = m_grids.grid(ArchiveArea(archive).grid);
    // The number is written before the date is checked, so a record without a usable date still
    // appears as a numbered row.
    const int row = beginRow(g, archive, i);
    const QString stamp = DevMinutesToDateTime(rec);
    if (stamp.isEmpty() || !St().DateStrOk)
        return;
    g.setCell(row, 1, stamp.left(10));
    // The time follows the ten date characters without a separator.
    g.setCell(row, 2, stamp.mid(10, 5));
    switch (archive) {
    case ClassicArchive::Hourly: writeValueRecord(g, row, rec, false); break;
    case ClassicArchive::Daily:
    case ClassicArchive::Monthly: writeValueRecord(g, row, rec, true); break;
    case ClassicArchive::Alarm: writeAlarmRecord(g, row, rec); break;
    case ClassicArchive::Interventions: writeInterventionRecord(g, row, rec); break;
    case ClassicArchive::Operative: writeOperativeRecord(g, row, rec); break;
    case ClassicArchive::Service: writeServiceRecord(g, row, rec); break;
    }
}

QString ClassicArchiveDecoder::volumeText(double v, int decimals) const
{
    return real(v, decimals);
}

// ApplyMassFactor works in single precision, with or without a gas density.
QString ClassicArchiveDecoder::massVolumeText(double v) const
{
    const float f = static_cast<float>(v);
    return real(m_ctx.applyMassFactor ? m_ctx.applyMassFactor(f) : f, m_ctx.qDel);
}

// A counter divided by the pulse factor; empty while the factor is unknown.
QString ClassicArchiveDecoder::perPulseText(double count, int decimals, bool massFactor) const
{
    if (m_ctx.pulseFactor == 0.0)
        return {};
    const double v = count / m_ctx.pulseFactor;
    return massFactor ? massVolumeText(v) : real(v, decimals);
}

void ClassicArchiveDecoder::writeValueRecord(ArchiveGrid& g, int row, const QByteArray& rec, bool dayMonth)
{
    // Read first because the correction factor in column 10 depends on it.
    const std::uint16_t pressure = BytesToWord(rec, 19);
    g.setCell(row, 3, volumeText(BytesToSingle(rec, 3), m_ctx.qDel));
    g.setCell(row, 4, massVolumeText(BytesToSingle(rec, 7)));
    g.setCell(row, 5, volumeText(BytesToSingle(rec, 11), m_ctx.qDel));
    g.setCell(row, 6, massVolumeText(BytesToSingle(rec, 15)));
    g.setCell(row, 7, PressureText(pressure, m_ctx.pressureInMPa));
    // Signed hundredths: -1250 gives -12.50.
    g.setCell(row, 8, real(BytesToSmallInt(rec, 21) / 100.0, 2));
    g.setCell(row, 9, real(BytesToWord(rec, 23) / 10000.0, 4));
    g.setCell(row, 10, CorrectionText(BytesToWord(rec, 25), pressure));
    const QString state = StateText(BytesToWord(rec, 27), BytesToWord(rec, 29));
    // An hourly record has only 32 bytes, so the fields from offset 31 on exist only in the
    // 64-byte daily and monthly records. Column 11 also differs: state here, a counter there.
    if (!dayMonth) {
        g.setCell(row, 11, state);
        return;
    }
    g.setCell(row, 12, state.left(3));
    // Read as signed, so 0xFFFFFFFF counts as -1; the counter at offset 51 stays unsigned.
    g.setCell(row, 11, perPulseText(static_cast<qint32>(BytesToUInt32(rec, 31)), m_ctx.qDel, false));
    g.setCell(row, 13, QString::fromLatin1(rec.mid(35, 16).toHex().toUpper()));
    g.setCell(row, 15, perPulseText(BytesToUInt32(rec, 51), m_ctx.qDel, true));
    if (m_ctx.fw47bFeatures) {
        double energy = BytesToSingle(rec, 55);
        // Converted before formatting, so rounding applies to the unit shown.
        if (m_ctx.heatUnitGJ)
            energy *= GcalToGJ;
        g.setCell(row, 14, real(energy, m_ctx.qDel + 1));
    }
}

void ClassicArchiveDecoder::writeAlarmRecord(ArchiveGrid& g, int row, const QByteArray& rec)
{
    const int d = m_ctx.model101or201 ? 3 : m_ctx.qDel;
    g.setCell(row, 3, hex4(BytesToWord(rec, 3)));
    g.setCell(row, 4, hex4(BytesToWord(rec, 5)));
    g.setCell(row, 5, real(BytesToSingle(rec, 7), d));
    // Rounded to d decimals first, as the working volume beside it.
    g.setCell(row, 6, massVolumeText(real(BytesToSingle(rec, 11), d).toDouble()));
}

void ClassicArchiveDecoder::writeInterventionRecord(ArchiveGrid& g, int row, const QByteArray& rec)
{
    // Bytes 5 to 14 are the change record, as 20 hexadecimal digits. They are also kept in column
    // 7, even when no decode function is set and the texts stay empty.
    const QString hex = QString::fromLatin1(rec.mid(5, 10).toHex().toUpper());
    const ChangeRecordTexts t = m_ctx.decodeChangeRecord ? m_ctx.decodeChangeRecord(hex) : ChangeRecordTexts{};
    g.setCell(row, 3, t.source);
    g.setCell(row, 4, t.name);
    g.setCell(row, 5, StripSpaces(t.oldText));
    g.setCell(row, 6, StripSpaces(t.newText));
    g.setCell(row, 7, hex);
}

void ClassicArchiveDecoder::writeOperativeRecord(ArchiveGrid& g, int row, const QByteArray& rec)
{
    const std::uint16_t pressure = BytesToWord(rec, 3);
    g.setCell(row, 3, PressureText(pressure, m_ctx.pressureInMPa));
    g.setCell(row, 4, real(BytesToSmallInt(rec, 5) / 100.0, 2));
    g.setCell(row, 5, CorrectionText(BytesToWord(rec, 7), pressure));
    const double flow = BytesToWord(rec, 9);
    // Models 101 and 201 have their own divisor. For the others the word is in tenths of a pulse
    // rate: 500 with a factor of 10 gives 5.00, and an unknown factor leaves the cell empty.
    g.setCell(row, 6, m_ctx.model101or201 ? real(flow / m_ctx.flowDivisor, 2) : perPulseText(flow / 10.0, 2, false));
    g.setCell(row, 7, perPulseText(BytesToUInt32(rec, 11), m_ctx.qDel, false));
}

void ClassicArchiveDecoder::writeServiceRecord(ArchiveGrid& g, int row, const QByteArray& rec)
{
    g.setCell(row, 3, hex4(BytesToWord(rec, 3)));
    g.setCell(row, 4, hex4(BytesToWord(rec, 5)));
}

// ---- images ---------------------------------------------------------------------

void DecodeImageArchive(ClassicArchiveDecoder& decoder, const QByteArray& image,
                        ClassicArchive archive, std::uint8_t servicePagesMore)
{
    ClassicDecodeContext& ctx = decoder.context();
    // Switched off for the image so that rows are numbered by the counter instead of the page
    // cursors, and put back at the end because the context is shared with live reads.
    const bool selective = ctx.selectiveRead;
    ctx.selectiveRead = false;
    decoder.ClearEmptyRecordStop();
    decoder.StartArchiveRead(archive, servicePagesMore);
    const int bank = ArchiveArea(archive).kind == PageKindBank1 ? 1 : 0;
    for (const ClassicReadRequest& r : FullReadPlan(archive, servicePagesMore)) {
        // Bank 1 follows the 256 pages of bank 0, so the first service page, 232, starts at (256 +
        // 232) * 256 = 124928. An image that ends too early gives short blocks, which fail the
        // record check.
        const QByteArray block = image.mid(qsizetype(bank * ClassicBankPages + r.page) * ClassicPageSize,
                                           ClassicPageSize);
        // The give-up rule ends the repeats after the third.
        while (!decoder.DecodePage(archive, block)) {
        }
        if (decoder.EmptyRecordStop())
            break;
    }
    // Left set, the flag would end the next live read's first block.
    decoder.ClearEmptyRecordStop();
    ctx.selectiveRead = selective;
}

ClassicArchiveDecoder& ClassicDecoder()
{
    // One decoder for the whole program, created on first use. Row counter, retries and cursors
    // carry over from one call to the next.
    static ClassicArchiveDecoder decoder(CorrectGrids());
    return decoder;
}

void PrepareArchiveDecoder()
{
    ClassicDecodeContext& ctx = ClassicDecoder().context();
    // Takes over the parameters as they are now; a later change reaches the decoder only after
    // another call.
    FillDecodeContextFromParams(ctx);
    ctx.readUntilEmpty = Corr().ReadUntilEmpty;
}

ClassicPageCursors& PageCursors()
{
    // A reference into the decoder's own context, so moving a cursor also changes the record
    // numbers of the next selective page.
    return ClassicDecoder().context().cursors;
}

bool DecodeArchivePage(std::uint8_t kind, int readItem)
{
    const auto archive = ArchiveOfReply(kind, readItem);
    // A reply that belongs to no archive counts as handled, and ReadDone stays as it was.
    if (!archive)
        return true;
    ProgramState& st = St();
    st.ReadDone = true;
    ClassicArchiveDecoder& d = ClassicDecoder();
    // Copied for each page, so the numbering follows the current read mode. The row counter isn't
    // reset here; that is left to StartArchiveRead.
    d.context().selectiveRead = st.SelectiveRead;
    return d.DecodePage(*archive, st.RxData);
}
