/*
 * Takes a finished stream answer apart into blocks, applies the matching stream faults to that
 * list and joins it again. The faults run in a fixed order: outside, repeat, bad head, reversal.
 * Each index therefore counts in the list as the earlier faults left it, before any reversal.
 */
#include "sim/lib/NewCorrStream.h"

#include <algorithm>

#include "sim/lib/ClassicImage.h"

namespace sim {

using namespace nc;

std::vector<QByteArray> SplitStreamBlocks(const QByteArray& blocks)
{
    std::vector<QByteArray> out;
    int at = 0;
    while (at + 4 <= blocks.size()) {
        const quint16 n = quint16(GetLe(blocks, at, 2));
        const quint16 c = quint16(GetLe(blocks, at + 2, 2));
        // Page 8 opens a full block with 08 00 F7 FF. A matching head with fewer than 528 bytes
        // left is still cut as 4 bytes, and a tail of 1 to 3 bytes is dropped.
        const int len = c == quint16(~n) && at + PageSize <= blocks.size() ? PageSize : 4;
        out.push_back(blocks.mid(at, len));
        at += len;
    }
    return out;
}

namespace {

// Needs at least one block; a negative value gives 0, and value 7 with 3 blocks gives 2.
int BlockIndex(const FaultRule& f, size_t blocks) { return qBound(0, qMax(0, f.value), int(blocks) - 1); }

// Bytes 2-3 that are neither the complement of the page number nor the
// short block's trailer.
void SpoilHead(QByteArray& block)
{
    const quint16 n = quint16(GetLe(block, 0, 2));
    // For page 8 the complement FFF7 becomes A5AD; the loop below steps past the two values that
    // would still be valid. A full block's trailer is not recomputed.
    quint16 c = quint16(GetLe(block, 2, 2) ^ 0x5A5A);
    const QByteArray shortBlock = WithInvertedCrc(block.left(2));
    while (c == quint16(~n) || c == quint16(GetLe(shortBlock, 2, 2)))
        c = quint16(c + 1);
    PutLe(block, 2, c, 2);
}

}  // namespace

QByteArray SpoilStream(FaultSet& faults, const NcRequest& r, const NewCorrImage& img, const QByteArray& blocks,
                       QStringList* notes)
{
    std::vector<QByteArray> list = SplitStreamBlocks(blocks);
    if (list.empty())
        return blocks;
    if (const FaultRule* f = faults.take(Fault::StreamOutside, r.raw)) {
        // The count is capped as in the answer: first page 10 with count 60 gives page 60.
        const int n = r.page + qBound(0, r.count, MaxStreamPages);
        // An unwritten page is made up as a valid one with zeroed records, so its only fault is
        // the page number.
        const QByteArray page = img.written(n) ? img.page(n)
                                               : WithInvertedCrc(PageHead(n) + QByteArray(PageData - RecordsStart, '\0'));
        list[size_t(BlockIndex(*f, list.size()))] = page;
        *notes << FaultName(Fault::StreamOutside);
    }
    if (const FaultRule* f = faults.take(Fault::StreamRepeat, r.raw)) {
        const int i = BlockIndex(*f, list.size());
        // The copy lands beside the original, so repeat 0 with bad head 1 spoils the second copy.
        list.insert(list.begin() + i, list[size_t(i)]);
        *notes << FaultName(Fault::StreamRepeat);
    }
    if (const FaultRule* f = faults.take(Fault::StreamBadHead, r.raw)) {
        SpoilHead(list[size_t(BlockIndex(*f, list.size()))]);
        *notes << FaultName(Fault::StreamBadHead);
    }
    if (faults.take(Fault::StreamOrder, r.raw)) {
        std::reverse(list.begin(), list.end());
        *notes << FaultName(Fault::StreamOrder);
    }
    QByteArray out;
    for (const QByteArray& b : list)
        out += b;
    return out;
}

}  // namespace sim
