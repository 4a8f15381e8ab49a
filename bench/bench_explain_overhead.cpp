// What the import's diagnostics observers cost. "absent" is the entry point
// exactly as a host calls it (no observer anywhere); "listening" runs the
// same import context with an observer on every hook (parse, scanner skips,
// records, properties read) that only counts. Each figure is the median of
// five repetitions over every corpus file. The "absent" rows are the ones to
// compare across builds: with the hooks compiled in and nobody listening,
// import speed must not change.
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "bench_support.h"
#include "cssread/parse_actions.h"
#include "filter/entry_call.h"
#include "import/import_context.h"

namespace cssfilter::bench {
namespace {

// Counts what each hook reports; keeps nothing else.
class CountingObserver final : public ImportObserver, public ParseObserver, public ScanListener {
  public:
    ParseObserver* parseObserver() override { return this; }
    void recordStarted(const Selector&) override { ++events; }
    void propertyRead(PropertyId) override { ++events; }
    void recordFinished(const BorrowedDeclarationList*) override { ++events; }
    void reduced(int) override { ++events; }
    ScanListener* scanListener() override { return this; }
    void unknownProperty(const char*, const Declaration*) override { ++events; }
    void valuelessDeclaration(const char*) override { ++events; }
    void declarationsDiscarded(std::size_t) override { ++events; }
    void unmatchedByte(std::size_t, char) override { ++events; }
    void atRuleSkipped(std::size_t, std::size_t) override { ++events; }

    std::size_t events = 0;
};

std::size_t importObserved(const std::string& text, CountingObserver& observer) {
    HGLOBAL block = nullptr;
    const int code = runEntryCall(kImportOutOfMemory, [&] {
        auto context = std::make_unique<ImportContext>(0, 0, text.c_str(), &block, 0, 0);
        context->setObserver(&observer);
        return context;
    });
    if (code != 0 || block == nullptr) return 0;
    const std::size_t size = GlobalSize(block);
    GlobalFree(block);
    return size;
}

void absent(benchmark::State& state, const std::string* text) {
    std::size_t blockBytes = 0;
    for (auto _ : state) {
        blockBytes = importOnce(*text);
        benchmark::DoNotOptimize(blockBytes);
    }
    if (blockBytes == 0) state.SkipWithError("the import failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
}

void listening(benchmark::State& state, const std::string* text) {
    std::size_t blockBytes = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        CountingObserver observer;
        blockBytes = importObserved(*text, observer);
        events = observer.events;
        benchmark::DoNotOptimize(blockBytes);
    }
    if (blockBytes == 0) state.SkipWithError("the import failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
    state.counters["events"] = static_cast<double>(events);
}

void registerAll() {
    for (const CorpusFile& file : corpus()) {
        for (const auto& [kind, run] :
             {std::make_pair("absent", absent), std::make_pair("listening", listening)}) {
            registerTimed(std::string(kind) + "/" + file.name, run, &file.text);
        }
    }
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs, std::ostream& out) {
    std::vector<double> absentRates;
    std::vector<double> listeningRates;
    for (const auto& run : runs) {
        if (!isMedian(run)) continue;
        const auto found = run.counters.find("bytes_per_second");
        const double rate = found == run.counters.end() ? 0 : found->second.value / 1e6;
        const std::string name = run.run_name.function_name;
        (name.rfind("absent/", 0) == 0 ? absentRates : listeningRates).push_back(rate);
    }
    const double absentMedian = median(absentRates);
    const double listeningMedian = median(listeningRates);
    out << "\nobserver overhead (medians of " << kRepetitions << " repetitions, median over the files)\n"
        << line("  %-26s %10.1f MB/s", "absent (entry point)", absentMedian)
        << line("  %-26s %10.1f MB/s  (%.2fx the time)", "listening (every hook)", listeningMedian,
                listeningMedian > 0 ? absentMedian / listeningMedian : 0.0);
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    cssfilter::bench::registerAll();
    return cssfilter::bench::runAndSummarise(cssfilter::bench::printSummary);
}
