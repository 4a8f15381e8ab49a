// Hash flooding with the key known: the import with its hash key fixed (as
// if it had leaked) on sheets of class names found by search to share one
// bucket of the name set or of the cascade index under that key, against
// sheets of names not chosen. The tables' bounded buckets keep the crafted
// sheets within 1.5x per byte of the others (the summary's target). The
// sheets are small (about 0.25 MB) because the search costs about names x
// buckets hashes.
#include <string>
#include <vector>

#include "bench_support.h"
#include "import/import_context.h"
#include "support/colliding_names.h"
#include "vocab/ascii_text.h"

namespace cssfilter::bench {
namespace {

constexpr HashKey kKnownKey{0x243f6a88u, 0x85a308d3u};
constexpr std::size_t kSheetBytes = 250000;
// Enough shared bits for the tables of these sheets: the name set has a
// bucket per name at most (16,384 for ~8,000 names), the index about one per
// two entries.
constexpr unsigned kNameSetBits = 14;
constexpr unsigned kIndexBits = 13;

std::uint32_t nameSetBucket(const std::string& name) {
    std::basic_string<WCHAR> units(name.begin(), name.end());
    units.push_back(0);
    return keyedUnitsHash(kKnownKey, std::basic_string_view<WCHAR>(units)) & ((1u << kNameSetBits) - 1);
}

std::uint32_t indexBucket(const std::string& name) {
    return keyedHash(kKnownKey, name) >> (32 - kIndexBits);
}

// Names ".fN" of about the length of the crafted ones, not chosen.
std::vector<std::string> plainNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t n = 0; n < count; ++n) names.push_back(".f" + std::to_string(100000000 + n));
    return names;
}

std::size_t nameCount() {
    return test::namesForSheetBytes(kSheetBytes, 11);
}

const std::string& sheet(int which) {
    static const std::string sheets[] = {
        test::oneRulePerName(plainNames(nameCount())),
        test::oneRulePerName(test::namesOfOneBucket(nameCount(), nameSetBucket)),
        test::oneRulePerName(test::namesOfOneBucket(nameCount(), indexBucket)),
    };
    return sheets[which];
}

const char* const kNames[] = {"known key/names not chosen", "known key/one name-set bucket",
                              "known key/one index bucket"};

void importWithKnownKey(benchmark::State& state, int which) {
    const std::string& text = sheet(which);
    for (auto _ : state) {
        HGLOBAL block = nullptr;
        ImportContext context(0, 0, text.c_str(), &block, 0, 0);
        context.setHashKey(kKnownKey);
        context.run();
        benchmark::DoNotOptimize(block);
        GlobalFree(block);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

double nanosecondsPerByte(const benchmark::BenchmarkReporter::Run& run) {
    const auto found = run.counters.find("bytes_per_second");
    return found == run.counters.end() || found->second.value == 0 ? 0 : 1e9 / found->second.value;
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs, std::ostream& out) {
    out << "\nknown key (medians of " << kRepetitions
        << " repetitions; target: within 1.5x of names not chosen)\n";
    double plain = 0;
    for (const auto& run : runs) {
        if (!isMedian(run)) continue;
        const double perByte = nanosecondsPerByte(run);
        if (plain == 0) plain = perByte;
        out << line("  %-34s %8.1f ns/byte  x %.2f", run.run_name.function_name.c_str(), perByte,
                    plain > 0 ? perByte / plain : 0.0);
    }
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int which = 0; which < 3; ++which)
        cssfilter::bench::registerTimed(cssfilter::bench::kNames[which], cssfilter::bench::importWithKnownKey,
                                        which);
    return cssfilter::bench::runAndSummarise(cssfilter::bench::printSummary);
}
