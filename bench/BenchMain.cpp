// The benchmark program: Google Benchmark's own run, and after it the table
// of figures against their references.
//
//   sorn_bench [benchmark flags]   every benchmark on its full input
//   sorn_bench --smoke             each once on a tiny input; fails when a
//                                  benchmark fails or a reference is not run
#include "Bench.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {
namespace {

bool g_smoke = false;

struct Comparison {
    std::string run;
    std::string figure;
    std::string referenceName;   // empty: the fixed number
    double reference = 0;
    double aim = 0;
};

std::vector<Comparison>& Comparisons()
{
    static std::vector<Comparison> list;
    return list;
}

struct RunFigures {
    std::string name;
    std::map<std::string, double> figures;
};

std::optional<double> FigureOf(const RunFigures& r, const std::string& figure)
{
    const auto it = r.figures.find(figure);
    if (it == r.figures.end())
        return std::nullopt;
    return it->second;
}

// Google Benchmark's console output, and every finished run kept for the table.
class Reporter : public benchmark::ConsoleReporter {
public:
    // No colour codes in a log such as ctest's.
    Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& report) override
    {
        ConsoleReporter::ReportRuns(report);
        for (const Run& run : report) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (Failed(run)) {
                ++failures;
                continue;
            }
            RunFigures r{run.benchmark_name(), {}};
            if (run.iterations > 0)
                r.figures["time"] = run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters)
                r.figures[name] = counter.value;
            runs.push_back(std::move(r));
        }
    }

    int failures = 0;
    std::vector<RunFigures> runs;

private:
    // Newer releases say "skipped" where this one says "error_occurred".
    template <typename R>
    static bool Failed(const R& run)
    {
        if constexpr (requires { run.error_occurred; })
            return run.error_occurred;
        else
            return bool(run.skipped);
    }
};

const RunFigures* FindRun(const std::vector<RunFigures>& runs, const std::string& prefix)
{
    for (const RunFigures& r : runs)
        if (r.name.rfind(prefix, 0) == 0)
            return &r;
    return nullptr;
}

// Prints the table; returns how many declared lines found nothing to compare.
int PrintTable(const std::vector<RunFigures>& runs)
{
    int missing = 0;
    std::printf("\n%-78s %-16s %12s %-28s %12s %10s %8s\n", "run", "figure", "value", "reference", "value", "ratio",
                "aim");
    for (const Comparison& c : Comparisons()) {
        bool any = false;
        for (const RunFigures& r : runs) {
            if (r.name.rfind(c.run, 0) != 0)
                continue;
            any = true;
            const std::optional<double> value = FigureOf(r, c.figure);
            std::optional<double> reference = c.reference;
            std::string referenceText = "fixed";
            if (!c.referenceName.empty()) {
                referenceText = c.referenceName;
                const std::size_t colon = c.referenceName.rfind(':');   // run names may hold colons themselves
                if (colon == std::string::npos) {
                    reference = FigureOf(r, c.referenceName);
                } else {
                    const RunFigures* other = FindRun(runs, c.referenceName.substr(0, colon));
                    reference = other ? FigureOf(*other, c.referenceName.substr(colon + 1)) : std::nullopt;
                }
            }
            if (!value || !reference) {
                ++missing;
                std::printf("%-78s %-16s %12s %-28s %12s   not measured\n", r.name.c_str(), c.figure.c_str(),
                            value ? "" : "-", referenceText.c_str(), reference ? "" : "-");
                continue;
            }
            if (*reference == 0) {
                std::printf("%-78s %-16s %12.4g %-28s\n", r.name.c_str(), c.figure.c_str(), *value, "none yet");
                continue;
            }
            char aim[32] = "";
            if (c.aim > 0)
                std::snprintf(aim, sizeof aim, "%.3g", c.aim);
            std::printf("%-78s %-16s %12.4g %-28s %12.4g %10.4g %8s\n", r.name.c_str(), c.figure.c_str(), *value,
                        referenceText.c_str(), *reference, *value / *reference, aim);
        }
        if (!any) {
            ++missing;
            std::printf("%-78s %-16s   not run\n", c.run.c_str(), c.figure.c_str());
        }
    }
    return missing;
}

}   // namespace

bool Smoke() { return g_smoke; }

int Compare(const char* run, const char* figure, const char* reference, double aim)
{
    Comparisons().push_back({run, figure, reference, 0, aim});
    return 0;
}

int Compare(const char* run, const char* figure, double reference, double aim)
{
    Comparisons().push_back({run, figure, {}, reference, aim});
    return 0;
}

}   // namespace bench

int main(int argc, char** argv)
{
    // Some benchmarks run the program's windows: one widget application for
    // all, on the offscreen platform unless another one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    std::vector<char*> args(argv, argv + argc);
    static char oneIteration[] = "--benchmark_min_time=0.000001";
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::strcmp(*it, "--smoke") == 0) {
            bench::g_smoke = true;
            *it = oneIteration;
        }
    }
    args.push_back(nullptr);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int missing = bench::PrintTable(reporter.runs);
    if (reporter.failures)
        std::fprintf(stderr, "%d benchmark run(s) failed.\n", reporter.failures);
    // A filtered full run leaves lines out on purpose; the smoke run runs all.
    if (bench::g_smoke && missing)
        std::fprintf(stderr, "%d line(s) of the table were not measured.\n", missing);
    return reporter.failures || (bench::g_smoke && missing) ? 1 : 0;
}
