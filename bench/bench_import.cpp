// Import throughput: MB/s of CSS for each corpus file and for all of them
// concatenated, and how import time grows from 1x to 10x of one sheet.
// Ends with a summary table: the median over the files and the growth ratios
// (time per byte at k copies against one copy; linear is 1.00).
#include <cstdio>
#include <map>
#include <ostream>
#include <string>

#include "bench_support.h"

namespace cssfilter::bench {
namespace {

void importText(benchmark::State& state, const std::string* text) {
    std::size_t blockBytes = 0;
    for (auto _ : state) {
        blockBytes = importOnce(*text);
        benchmark::DoNotOptimize(blockBytes);
    }
    if (blockBytes == 0) state.SkipWithError("the import failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
    state.counters["block_KB"] = static_cast<double>(blockBytes) / 1024;
}

// The sheet the growth is measured on, repeated k times. Repeated names add
// no records, so the growth measures reading and the cascade.
const std::string& growthSheet(int copies) {
    static std::map<int, std::string> sheets;
    std::string& sheet = sheets[copies];
    if (sheet.empty()) {
        const std::string& base = corpus().front().text;
        for (int i = 0; i < copies; ++i) sheet += base + "\n";
    }
    return sheet;
}

void registerAll() {
    for (const CorpusFile& file : corpus()) {
        registerTimed("import/" + file.name, importText, &file.text);
    }
    registerTimed("import/concatenated", importText, &concatenatedCorpus());
    for (int copies = 1; copies <= 10; ++copies) {
        registerTimed("growth/" + std::to_string(copies) + "x", importText, &growthSheet(copies));
    }
}

double megabytesPerSecond(const benchmark::BenchmarkReporter::Run& run) {
    const auto found = run.counters.find("bytes_per_second");
    return found == run.counters.end() ? 0 : found->second.value / 1e6;
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs, std::ostream& out) {
    std::vector<double> perFile;
    double concatenated = 0;
    std::map<int, double> growth;  // copies -> MB/s
    for (const auto& run : runs) {
        if (!isMedian(run)) continue;
        const std::string name = run.run_name.function_name;
        if (name.rfind("import/concatenated", 0) == 0) {
            concatenated = megabytesPerSecond(run);
        } else if (name.rfind("import/", 0) == 0) {
            perFile.push_back(megabytesPerSecond(run));
        } else if (name.rfind("growth/", 0) == 0) {
            growth[std::atoi(name.c_str() + 7)] = megabytesPerSecond(run);
        }
    }
    out << "\nimport summary (medians of " << kRepetitions << " repetitions)\n"
        << line("  %-34s %10.1f MB/s  (target >= 100)", "median over the corpus files", median(perFile))
        << line("  %-34s %10.1f MB/s  (%.2f MB)", "concatenated corpus", concatenated,
                static_cast<double>(concatenatedCorpus().size()) / 1e6)
        << "\ngrowth of " << corpus().front().name
        << " repeated (time per byte against 1x; target <= 1.30)\n";
    const double base = growth.count(1) != 0 ? growth[1] : 0;
    for (const auto& [copies, rate] : growth) {
        out << line("  %2dx %10.2f MB  %10.1f MB/s  ratio %.2f", copies,
                    static_cast<double>(growthSheet(copies).size()) / 1e6, rate,
                    rate > 0 ? base / rate : 0.0);
    }
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    cssfilter::bench::registerAll();
    return cssfilter::bench::runAndSummarise(cssfilter::bench::printSummary);
}
