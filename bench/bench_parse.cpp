// Front-end throughput: MB/s of CSS read into a style sheet (scanner, parser
// and parse actions, without the import's conversion), and the scanner alone,
// for each corpus file. Ends with a summary table of the medians.
#include <map>
#include <ostream>
#include <string>

#include "bench_support.h"
#include "cssread/scanner.h"
#include "cssread/style_sheet_parser.h"

namespace cssfilter::bench {
namespace {

void parseText(benchmark::State& state, const std::string* text) {
    std::size_t rules = 0;
    for (auto _ : state) {
        // A fresh sheet for each iteration, so no rules carry over from the last one; its
        // construction and destruction are timed with the parse.
        StyleSheet sheet;
        const int result = parseStyleSheet(text->c_str(), sheet);
        if (result != 0) state.SkipWithError("the parse failed");
        rules = sheet.rules().size();
        benchmark::DoNotOptimize(rules);
    }
    // The library turns this total into the bytes_per_second counter that printSummary reads: 20
    // iterations over 500,000 bytes in one second give 10 MB/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
    state.counters["rules"] = static_cast<double>(rules);
}

void scanText(benchmark::State& state, const std::string* text) {
    std::size_t tokens = 0;
    for (auto _ : state) {
        Scanner scanner(nullptr);
        // Reset so that the counter reports the tokens of one pass, not the sum over the
        // iterations.
        tokens = 0;
        // Token 0 ends the scan and isn't counted; when setInput returns false the count stays 0.
        if (scanner.setInput(text->c_str())) {
            while (scanner.nextToken() != 0) ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
    state.counters["tokens"] = static_cast<double>(tokens);
}

void registerAll() {
    // The benchmarks keep only a pointer to the text, which stays valid because corpus() returns a
    // static vector.
    for (const CorpusFile& file : corpus()) {
        registerTimed("parse/" + file.name, parseText, &file.text);
    }
    for (const CorpusFile& file : corpus()) {
        registerTimed("scan/" + file.name, scanText, &file.text);
    }
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs, std::ostream& out) {
    std::map<std::string, std::vector<double>> perKind;  // "parse" / "scan" -> MB/s per file
    for (const auto& run : runs) {
        if (!isMedian(run)) continue;
        const std::string name = run.run_name.function_name;
        const auto found = run.counters.find("bytes_per_second");
        // A run without a rate is left out, since counting it as 0 would pull the median down.
        if (found == run.counters.end()) continue;
        // The part before the slash picks the group: "scan/a.css" at 12,500,000 bytes per second
        // adds 12.5 to "scan".
        perKind[name.substr(0, name.find('/'))].push_back(found->second.value / 1e6);
    }
    out << "\nfront-end summary (medians of " << kRepetitions << " repetitions)\n";
    // The map iterates in key order, so the parse row comes before the scan row.
    for (const auto& [kind, rates] : perKind)
        out << line("  %-34s %10.1f MB/s", (kind + ": median over the corpus files").c_str(), median(rates));
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    cssfilter::bench::registerAll();
    return cssfilter::bench::runAndSummarise(cssfilter::bench::printSummary);
}
