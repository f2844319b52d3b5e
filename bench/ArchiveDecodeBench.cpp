// Decoding a whole newer-corrector image into the archive grids: every page
// of the eight archive areas full of good records, through the generic
// decoder (the most work per record: thousandths, state marks, the second
// stages, 21 rows per alarm record), as every replay of a stored device
// does.
//
//   build/bench/sorn_bench --benchmark_filter=ArchiveDecode
#include "Bench.h"

#include <QByteArray>
#include <vector>

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "link/NewCorLine.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/RecordDecode.h"
#include "shell/ProgramState.h"

namespace {

QByteArray sealedRecord(QByteArray body)
{
    return Int16ToBytes(Crc16Modbus(body)) + body;
}

// One page of area kind: every record good, numbered and stamped.
QByteArray fullPage(int kind, int page)
{
    const NcArea& a = NcAreaTable[std::size_t(kind + 1)];
    QByteArray data(526, '\0');
    for (int n = 0; n < a.recordsPerPage; ++n) {
        QByteArray body(a.recordSize - 2, '\x11');
        const int number = page * a.recordsPerPage + n;
        body.replace(0, 2, Int16ToBytes(quint16(number)));
        body.replace(2, 4, UInt32ToBytes(quint32(600000000 + 3600 * number)));
        if (kind >= 6)   // alarm sub-records with plausible words
            for (int j = 0; j < 21; ++j)
                body.replace(6 + 20 * j, 8, Int16ToBytes(10) + Int16ToBytes(20) + Int16ToBytes(30) + Int16ToBytes(1));
        data.replace(12 + n * a.recordSize, a.recordSize, sealedRecord(body));
    }
    return AppendCrc16Inverted(data);
}

void BM_ArchiveDecodeImage(benchmark::State& state)
{
    const ProgramState kept = St();
    St().Edition = 1;
    St().QDel = 2;
    // Pages of each area: the full image, or two a kind in the smoke run.
    std::vector<std::vector<QByteArray>> pages(8);
    std::int64_t total = 0;
    for (int kind = 0; kind < 8; ++kind) {
        const int count = bench::Size(int(NcAreaTable[std::size_t(kind + 1)].pages), 2);
        for (int p = 0; p < count; ++p)
            pages[std::size_t(kind)].push_back(fullPage(kind, p));
        total += count;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        SetGridLayoutNc();
        for (int kind = 0; kind < 8; ++kind)
            for (const QByteArray& page : pages[std::size_t(kind)])
                DecodeGenericPage(kind, page);
        rows = 0;
        for (int kind = 0; kind < 8; ++kind)
            rows += ArchiveGridOf(kind).rowCount();
    }
    state.counters["pages"] = double(total);
    state.counters["rows"] = double(rows);
    SetGridLayoutNc();
    St() = kept;
}

} // namespace

BENCHMARK(BM_ArchiveDecodeImage)->Unit(benchmark::kMillisecond);
// Aim: a full device in about a second.
SORN_BENCH_COMPARE("BM_ArchiveDecodeImage", "time", 1.0, 1.0);
