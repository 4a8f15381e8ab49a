// What the benchmark programs share: the corpus files, one import call, and a
// reporter that keeps every run for the summary table printed at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filter/exports.h"
#include "platform/win32.h"

namespace cssfilter::bench {

struct CorpusFile {
    std::string name;
    std::string text;
};

// Every file of the corpus directory, sorted by name. Exits when there is
// none: a benchmark without its inputs measures nothing.
inline const std::vector<CorpusFile>& corpus() {
    static const std::vector<CorpusFile> files = [] {
        std::vector<CorpusFile> out;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(CSSFILTER_CORPUS_DIR, error)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            out.push_back({entry.path().filename().string(), std::string((std::istreambuf_iterator<char>(in)),
                                                                         std::istreambuf_iterator<char>())});
        }
        std::sort(out.begin(), out.end(),
                  [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
        if (out.empty()) {
            std::fprintf(stderr, "no corpus files in %s\n", CSSFILTER_CORPUS_DIR);
            std::exit(2);
        }
        return out;
    }();
    return files;
}

// All corpus files, one after the other.
inline const std::string& concatenatedCorpus() {
    static const std::string text = [] {
        std::string all;
        for (const CorpusFile& file : corpus()) all += file.text + "\n";
        return all;
    }();
    return text;
}

// One import; returns the size of the style block (0 on failure) and frees it.
inline std::size_t importOnce(const std::string& text) {
    HGLOBAL block = nullptr;
    const int code = VN_Ex_Import(0, 0, text.c_str(), &block, 0, 0);
    if (code != 0 || block == nullptr) return 0;
    const std::size_t size = GlobalSize(block);
    GlobalFree(block);
    return size;
}

// Each figure is the median of this many repetitions: the machines are shared.
constexpr int kRepetitions = 5;

// Registers a benchmark timed in milliseconds over kRepetitions
// repetitions, reporting only their aggregates.
template <typename Function, typename... Arguments>
void registerTimed(const std::string& name, Function function, Arguments... arguments) {
    benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

// Prints like the console reporter and keeps the runs.
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    KeepingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) kept_.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    const std::vector<Run>& runs() const { return kept_; }

  private:
    std::vector<Run> kept_;
};

// A printf-formatted line, with its line feed.
template <typename... Args>
std::string line(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return std::string(text) + "\n";
}

// Where the tables go: the process's standard output as it was at start;
// standard output itself is sent to /dev/null so that the front end's echo
// of unusable bytes does not mix with them.
class ReportStream {
  public:
    ReportStream() : buffer_(dupStdout(), std::ios::out), stream_(&buffer_) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::exit(2);
    }
    ~ReportStream() { stream_.flush(); }
    std::ostream& stream() { return stream_; }

  private:
    static int dupStdout() {
        std::fflush(stdout);
        const int fd = dup(1);
        if (fd < 0) std::exit(2);
        return fd;
    }
    __gnu_cxx::stdio_filebuf<char> buffer_;
    std::ostream stream_;
};

// True for the median aggregate of a benchmark's repetitions, the one figure
// the summaries read.
inline bool isMedian(const benchmark::BenchmarkReporter::Run& run) {
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && run.aggregate_name == "median";
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the registered benchmarks with the tables on the original standard
// output (the front end's echo discarded), then `summary(runs, out)`.
template <typename Summary>
int runAndSummarise(Summary summary) {
    ReportStream report;
    KeepingReporter reporter;
    reporter.SetOutputStream(&report.stream());
    reporter.SetErrorStream(&report.stream());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter.runs(), report.stream());
    benchmark::Shutdown();
    return 0;
}

}  // namespace cssfilter::bench
