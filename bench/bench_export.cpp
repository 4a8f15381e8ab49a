// Export throughput in styles per second: a generated host document of
// 10,000 paragraph and character styles, each stating fonts, colours,
// alignment, margins and line height, exported to memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "filter/exports.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "platform/win32.h"

namespace cssfilter::bench {
namespace {

constexpr int kStyles = 10000;

Bytes generatedDocument() {
    DocumentBuilder document;
    for (int i = 0; i < kStyles; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Style %05d", i);
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        const bool paragraph = i % 3 != 0;
        StyleRecordBuilder record(wide, paragraph ? styleKind::paragraph : styleKind::character);
        record.faceName(i % 2 == 0 ? "Arial" : "Times New Roman")
            .i16(rec::fontHeight, static_cast<std::int16_t>(-(160 + i % 200)))
            .i16(rec::fontWeight, i % 4 == 0 ? 700 : 400)
            .u8(rec::italic, i % 5 == 0 ? 1 : 0)
            .u32(rec::textColor, static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF)
            .u32(rec::backColor, i % 7 == 0 ? 0x00FFFFEE : hostColor::none)
            .u16(rec::listType, 1);
        if (paragraph) {
            record.u16(rec::paraFlags, static_cast<std::uint16_t>((i % 4) << 14))
                .i16(rec::leftIndent, static_cast<std::int16_t>(i % 720))
                .i16(rec::spaceBefore, 120)
                .i16(rec::spaceAfter, static_cast<std::int16_t>(i % 240))
                .u16(rec::lineSpacing, i % 2 == 0 ? 100 : 0x8000 | 280);
        } else {
            record.charMask(0x1BF);
        }
        document.style(record);
    }
    return document.bytes();
}

void exportStyles(benchmark::State& state) {
    const Bytes bytes = generatedDocument();
    GlobalBlock document(bytes);
    DWORD written = 0;
    for (auto _ : state) {
        HGLOBAL text = nullptr;
        const int code = VN_Ex_Export(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &written);
        if (code != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        GlobalFree(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kStyles);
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
        if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        std::printf(
            "\nexport summary (median of 5 repetitions)\n  %-34s %10.0f styles/s  (target >= 500000)\n",
            "10,000-style document to memory", run.counters.at("styles_per_second").value);
    }
    benchmark::Shutdown();
    return 0;
}
