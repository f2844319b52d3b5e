// Replaying a stored newer-corrector image: the head replay (passport,
// current values, parameters, EIC) and the full walk of the archive areas, as
// the device lists, the reports and the polls do for each stored device.
// Every page is read and its trailer checked; the decoders are stubs that
// count the pages handed to them.
//
//   build/bench/sorn_bench --benchmark_filter=PageFileReplay
#include "Bench.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "classic/OldCopies.h"
#include "common/Checksum.h"
#include "link/NewCorLine.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "shell/ProgramState.h"

namespace {

// An image whose every page passes its trailer: the passport of serial 1 on
// page 0, written archive pages elsewhere.
QString writeImage(const QString& path, int pages)
{
    QByteArray image;
    image.reserve(qsizetype(pages) * 528);
    for (int n = 0; n < pages; ++n) {
        QByteArray data(526, char(0x40 + n % 32));
        data[0] = char(n & 0xFF);
        data[1] = char(n >> 8);
        if (n == 0) {
            data.fill('\0');
            data[77] = 1;
        }
        image += AppendCrc16Inverted(data);
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(image);
    return path;
}

void BM_PageFileReplay(benchmark::State& state)
{
    QTemporaryDir dir;
    // The replay identifies the stored device; the benchmarks after this one
    // keep the program state they set up.
    const ProgramState kept = St();
    St().ExeDir = dir.path() + u'/';
    const QString path = PageFileName(QStringLiteral("Nj000001"));
    QDir().mkpath(St().ExeDir + QLatin1String(PageFileFolderRel));
    writeImage(path, bench::Size(kImagePages, 40));
    St().Edition = 4;
    std::int64_t decoded = 0;
    NcDecoder().DecodePageJP = [&decoded](int, const QByteArray&) { ++decoded; };
    NcDecoder().DecodeGenericPage = [&decoded](int, const QByteArray&) { ++decoded; };
    for (auto _ : state) {
        Nc().PageCounter = 0;
        NcLine().ExchDone = false;
        while (!NcLine().ExchDone)
            ReplayImageFile(path);
        Nc().PageCounter = 5;
        NcLine().ExchDone = false;
        while (!NcLine().ExchDone)
            DecodeImagePages();
        ClosePageFile();
    }
    state.counters["pages_decoded"] = double(decoded) / double(state.iterations());
    NcDecoder() = {};
    St() = kept;
}

} // namespace

BENCHMARK(BM_PageFileReplay)->Unit(benchmark::kMillisecond);
// Aim: well under a second for a full image.
SORN_BENCH_COMPARE("BM_PageFileReplay", "time", 1.0, 0.1);
