// Export throughput in styles per second: a generated host document of
// 10,000 paragraph and character styles, each stating fonts, colours,
// alignment, margins and line height, exported to memory.
#include <benchmark/benchmark.h>

#include <ostream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "filter/exports.h"
#include "generated_documents.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "platform/win32.h"

namespace cssfilter::bench {
namespace {

// Sizes the document and scales both rates; the benchmark name and the summary label spell out
// 10,000 themselves, so a new count must be changed there too.
constexpr int kStyles = 10000;

void exportStyles(benchmark::State& state) {
    // Built before the loop, so generating the document stays out of the timed region.
    const Bytes bytes = generatedDocument(kStyles);
    GlobalBlock document(bytes);
    DWORD written = 0;
    for (auto _ : state) {
        HGLOBAL text = nullptr;
        const int code = VN_Ex_Export(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &written);
        // SkipWithError only marks the run as failed; the break is what leaves the loop.
        if (code != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        // Each iteration gets its own block and frees it here, so memory doesn't grow with the
        // iteration count; the free is part of the time.
        GlobalFree(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kStyles);
    // kIsRate divides by the measured time: 50 iterations in one second give 50 * 10,000 = 500,000
    // styles/s. printSummary looks the counter up by this name.
    state.counters["styles_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStyles, benchmark::Counter::kIsRate);
    state.counters["css_KB"] = static_cast<double>(written) / 1024;
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs, std::ostream& out) {
    for (const auto& run : runs) {
        if (!isMedian(run)) continue;
        out << "\nexport summary (medians of " << kRepetitions << " repetitions)\n"
            << line("  %-34s %10.0f styles/s  (target >= 500000)", "10,000-style document to memory",
                    run.counters.at("styles_per_second").value);
    }
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    cssfilter::bench::registerTimed("export/10000-styles", cssfilter::bench::exportStyles);
    return cssfilter::bench::runAndSummarise(cssfilter::bench::printSummary);
}
