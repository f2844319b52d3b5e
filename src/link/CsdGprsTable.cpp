/*
 * Turns the permission table into the fixed block the module stores and into template text, and
 * back. Reading goes row by row and leaves a row as it was when its data do not pass. The unlock
 * part fills a request with random words and one check word: UnlockCheck computes its value and
 * place from the maker's rule, and UnlockBlock puts it in.
 */
#include "link/CsdGprsTable.h"

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "link/ModuleFrame.h"
#include "link/ModuleSequence.h"
#include "shell/LinkSettings.h"
#include "shell/ModuleMakerData.h"
#include "shell/ProgramState.h"

#include <QRandomGenerator>

namespace {
// An entry is 10 + 15 + 5 = 30 bytes, and its two CRC bytes make 32. The block is 8 tag bytes, 1
// time-out byte and 16 * 32 = 512 bytes of entries, 521 in total.
constexpr int EntryBytes = 30;
constexpr int EntryStride = 32;
constexpr int TableBlockSize = 521;
constexpr int UnlockFrameSize = 160;
constexpr int UnlockWords = 63;
constexpr int RandomLimit = 4095;

QString cellText(const QString& cell) { return cell == EmptyCell ? QString() : cell; }

// The cell cut to its width and padded with blanks.
QString fitted(const QString& cell, int width) { return cellText(cell).left(width).leftJustified(width, u' '); }

QString noBlanks(const QString& text) { return QString(text).remove(u' '); }
} // namespace

int CsdGprsTimeout(const QString& typed)
{
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    if (!ok || value < CsdGprsMinTimeout || value > CsdGprsMaxTimeout)
        return CsdGprsDefaultTimeout;
    return value;
}

QByteArray BuildCsdGprsTable(const CsdGprsTable& table)
{
    QByteArray block = CsdGprsTag;
    block.append(char(CsdGprsTimeout(table.timeout)));
    for (const auto& row : table.rows) {
        QByteArray entry;
        for (int c = 0; c < 3; ++c)
            entry += ToCp1251Field(cellText(row[c]), CsdGprsFieldWidths[c]);
        block += AppendCrc16(entry);
    }
    return block;
}

QByteArray CsdGprsPageBytes(const CsdGprsTable& table)
{
    QByteArray page = BuildCsdGprsTable(table);
    // The seven filler bytes are the character "0", not zero bytes.
    return page.leftJustified(ModPageSize, '0');
}

bool ParseCsdGprsTable(const QByteArray& payload, CsdGprsTable& table)
{
    if (payload.size() < 2 + TableBlockSize)
        return false;
    const QByteArray page = payload.mid(2);
    // Read as unsigned, since a time-out above 127 would turn negative in a signed char. It comes
    // before the tag test, so an untagged page still updates it.
    table.timeout = QString::number(std::uint8_t(page.at(CsdGprsTag.size())));
    if (!page.startsWith(CsdGprsTag))
        return true;
    for (int i = 0; i < CsdGprsRows; ++i) {
        // Entry 0 starts at byte 9, entry 1 at 41 and the last at 489, ending at 521, the length
        // checked above.
        const QByteArray entry = page.mid(CsdGprsTag.size() + 1 + EntryStride * i, EntryStride);
        if (AppendCrc16(entry.left(EntryBytes)) != entry)
            continue;
        std::array<QString, 3> cells;
        int at = 0;
        for (int c = 0; c < 3; ++c) {
            cells[c] = noBlanks(FromCp1251(entry.mid(at, CsdGprsFieldWidths[c])));
            at += CsdGprsFieldWidths[c];
        }
        if (cells[0].isEmpty() || cells[1].isEmpty() || cells[2].isEmpty())
            continue;
        table.rows[i] = cells;
    }
    return true;
}

QStringList CsgLines(const CsdGprsTable& table)
{
    QStringList lines{table.timeout};
    for (const auto& row : table.rows) {
        QString line;
        for (int c = 0; c < 3; ++c)
            line += fitted(row[c], CsdGprsFieldWidths[c]) + u'/';
        lines << line;
    }
    return lines;
}

void ApplyCsgLines(const QStringList& lines, CsdGprsTable& table)
{
    if (!lines.isEmpty())
        table.timeout = noBlanks(lines.first());
    for (int i = 0; i < CsdGprsRows && i + 1 < lines.size(); ++i) {
        // The padding goes before the split. Three slashes give four parts, the last one empty, so
        // "a/b/c/" is taken and "a/b/c" is skipped.
        const QStringList parts = noBlanks(lines.at(i + 1)).split(u'/');
        if (parts.size() < 4)
            continue;
        for (int c = 0; c < 3; ++c)
            table.rows[i][c] = parts.at(c).isEmpty() ? EmptyCell : parts.at(c);
    }
}

bool SaveCsgFile(const QString& path, const CsdGprsTable& table) { return WriteTextLines(path, CsgLines(table)); }

bool LoadCsgFile(const QString& path, CsdGprsTable& table)
{
    const auto lines = ReadTextLines(path);
    if (!lines)
        return false;
    ApplyCsgLines(*lines, table);
    return true;
}

UnlockPlace UnlockCheck(const QByteArray& frame, const UnlockRule& rule, bool modemLine)
{
    quint32 sum = 0;
    for (int w = rule.first; w <= rule.last; ++w)
        sum += BytesToWord(frame, 2 * w);
    if (!modemLine)
        sum += std::uint8_t(frame.at(rule.byteA)) + std::uint8_t(frame.at(rule.byteB));
    // With a check of 0x1234, a mask of 0xFF, winFirst 10 and winSize 8, 0x34 = 52 leaves 4, so
    // the word is 14. winSize must not be zero.
    const quint16 check = quint16(sum);
    return {check, rule.winFirst + (check & rule.mask) % rule.winSize};
}

QByteArray UnlockBlock(const QByteArray& head)
{
    const auto rule = LoadModMakerData().unlock;
    if (!rule || head.size() != ModHeadSize)
        return {};
    QByteArray frame = head + Int16ToBytes(0);
    QRandomGenerator* random = QRandomGenerator::global();
    for (int i = 1; i < UnlockWords; ++i)
        frame += Int16ToBytes(quint16(random->bounded(RandomLimit)));
    // The CRC words are not there yet; the rule never sums them.
    frame += QByteArray(UnlockFrameSize - frame.size(), '\0');
    // place.word counts from the start of the frame, head included, so the check word goes in
    // before the head is cut off.
    const UnlockPlace place = UnlockCheck(frame, *rule, LinkCfg().cbModem_MB);
    frame.replace(2 * place.word, 2, Int16ToBytes(place.check));
    return frame.mid(ModHeadSize, 2 * UnlockWords);
}

bool CsdGprsVersionGate()
{
    const bool ok = IdentifyModule();
    // TfCSD_GPRS::done() lowers this flag when the table window closes.
    St().CsdGprsSupported = ok;
    return ok;
}
