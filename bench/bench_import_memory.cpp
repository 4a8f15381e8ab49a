// Peak heap memory of one import per corpus file, against the size of its
// text (target: at most 1 x the text plus 256 KB beyond the returned block),
// and the number of heap allocations the import makes per KB of text. Every allocation of
// the process goes through the counting malloc (heap_counter.cpp), so the figure covers
// the front end's copy of the text, the object model, the stage and the
// style block (global memory lives on the same heap here).
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "bench_support.h"
#include "heap_counter.h"

namespace cssfilter::bench {
namespace {

struct Measure {
    std::size_t peak = 0;
    std::size_t block = 0;
    std::size_t allocations = 0;
};

Measure measureImport(const std::string& text) {
    importOnce(text);  // first use: the front end's and the tables' one-time set-up
    const HeapCount before = heapCount();
    restartHeapPeak();
    Measure out;
    out.block = importOnce(text);
    out.allocations = heapCount().allocations - before.allocations;
    out.peak = heapPeak() - before.liveBytes;
    return out;
}

// One benchmark per file so that the table sits with the others; the
// counters carry the figures (bytes, not time, are what it measures).
void peakMemory(benchmark::State& state, const std::string* text) {
    Measure measure;
    for (auto _ : state) measure = measureImport(*text);
    const double size = static_cast<double>(text->size());
    state.counters["text_KB"] = size / 1024;
    state.counters["peak_KB"] = static_cast<double>(measure.peak) / 1024;
    state.counters["peak_per_text"] = static_cast<double>(measure.peak) / size;
    state.counters["block_KB"] = static_cast<double>(measure.block) / 1024;
    // Beyond the returned block, which the record format fixes.
    state.counters["beyond_KB"] =
        (static_cast<double>(measure.peak) - static_cast<double>(measure.block)) / 1024;
    state.counters["allocs"] = static_cast<double>(measure.allocations);
    state.counters["allocs_per_KB"] = static_cast<double>(measure.allocations) / (size / 1024);
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    using namespace cssfilter::bench;
    benchmark::Initialize(&argc, argv);
    for (const CorpusFile& file : corpus()) {
        benchmark::RegisterBenchmark(("memory/" + file.name).c_str(), peakMemory, &file.text)->Iterations(1);
    }
    benchmark::RegisterBenchmark("memory/concatenated", peakMemory, &concatenatedCorpus())->Iterations(1);
    ReportStream report;
    KeepingReporter reporter;
    reporter.SetOutputStream(&report.stream());
    reporter.SetErrorStream(&report.stream());
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double worst = 0;
    std::string worstName;
    long long worstExcess = 0;
    long long worstBeyond = LLONG_MIN;
    std::string worstBeyondName;
    double totalAllocations = 0;
    double totalKB = 0;
    for (const auto& run : reporter.runs()) {
        if (run.benchmark_name().find("concatenated") == std::string::npos) {
            totalAllocations += run.counters.at("allocs").value;
            totalKB += run.counters.at("text_KB").value;
        }
        const long long beyond =
            static_cast<long long>(run.counters.at("beyond_KB").value - run.counters.at("text_KB").value);
        if (beyond > worstBeyond) {
            worstBeyond = beyond;
            worstBeyondName = run.benchmark_name();
        }
        const double ratio = run.counters.at("peak_per_text").value;
        const long long excess =
            static_cast<long long>(run.counters.at("peak_KB").value - 4 * run.counters.at("text_KB").value);
        if (ratio > worst) {
            worst = ratio;
            worstName = run.benchmark_name();
        }
        if (excess > worstExcess) worstExcess = excess;
    }
    report.stream() << "\nimport peak memory: highest peak / text " << line("%.2f", worst) << "  ("
                    << worstName << ")\n  largest excess over 4 x text: " << worstExcess
                    << " KB (the constant; target: bounded)\n"
                    << "  largest peak beyond the block, less 1 x text: " << worstBeyond << " KB  ("
                    << worstBeyondName << "; target: at most 256 KB)\n"
                    << "  heap allocations per KB of text over the files: "
                    << line("%.1f", totalKB > 0 ? totalAllocations / totalKB : 0.0);
    benchmark::Shutdown();
    return 0;
}
