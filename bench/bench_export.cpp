// Export throughput in styles per second: a generated host document of
// 10,000 paragraph and character styles, each stating fonts, colours,
// alignment, margins and line height, exported to memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "filter/exports.h"
#include "generated_documents.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "platform/win32.h"

namespace cssfilter::bench {
namespace {

constexpr int kStyles = 10000;

void exportStyles(benchmark::State& state) {
    // Built once, before the timed loop, so the figure covers the export calls and not the
    // generation; every iteration exports the same handle.
    const Bytes bytes = generatedDocument(kStyles);
    GlobalBlock document(bytes);
    DWORD written = 0;
    for (auto _ : state) {
        HGLOBAL text = nullptr;
        // INVALID_HANDLE_VALUE together with a text pointer selects output to a memory block,
        // freed below in each iteration so that blocks do not pile up.
        const int code = VN_Ex_Export(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &written);
        if (code != 0) {
            state.SkipWithError("the export failed");
            // SkipWithError marks the run but does not leave the loop.
            break;
        }
        GlobalFree(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kStyles);
    // kIsRate makes the library divide the total by the elapsed time: 20 iterations make 200,000
    // styles, which over 2 seconds gives 100,000 styles/s.
    state.counters["styles_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStyles, benchmark::Counter::kIsRate);
    state.counters["css_KB"] = static_cast<double>(written) / 1024;
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    using namespace cssfilter::bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("export/10000-styles", exportStyles)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& run : reporter.runs()) {
        // The repetitions also yield aggregates such as the mean and the standard deviation; only
        // the median gets a summary row.
        if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        std::printf(
            "\nexport summary (median of 5 repetitions)\n  %-34s %10.0f styles/s  (target >= 500000)\n",
            "10,000-style document to memory", run.counters.at("styles_per_second").value);
    }
    benchmark::Shutdown();
    return 0;
}
