// The scanner's look-ahead stays linear: on runs that make it read far ahead
// and fall back to a short token, the bytes it reads again stay a small
// multiple of the text, whatever the run's length.
#include <gtest/gtest.h>

#include "cssread/scan_inputs.h"
#include "cssread/scanner.h"

namespace cssfilter {
namespace {

struct Scan {
    std::size_t tokens = 0;
    std::size_t rescanned = 0;
};

Scan scanAll(const std::string& text) {
    Scanner scanner(nullptr);
    scanner.setInput(text.c_str());
    Scan scan;
    while (scanner.nextToken() != 0) ++scan.tokens;
    scan.rescanned = scanner.rescannedBytes();
    return scan;
}

TEST(Lookahead, LongRunsAreReadAFewTimesAtMost) {
    constexpr std::size_t kSize = 300 * 1024;
    for (const test::LongRun& run : test::longRuns()) {
        const std::string text = test::longRunText(run, kSize);
        const Scan scan = scanAll(text);
        EXPECT_LE(text.size() + scan.rescanned, 8 * text.size())
            << run.name << ": " << scan.rescanned << " bytes read again for " << text.size() << " ("
            << scan.tokens << " tokens)";
    }
}

// A quadratic scan shows as bytes read again per byte growing with the
// length; a linear one reads the same share at any length.
TEST(Lookahead, BytesReadAgainGrowLinearly) {
    for (const test::LongRun& run : test::longRuns()) {
        const std::string shorter = test::longRunText(run, 16 * 1024);
        const std::string longer = test::longRunText(run, 16 * 16 * 1024);
        const double perByteShort = double(scanAll(shorter).rescanned) / double(shorter.size());
        const double perByteLong = double(scanAll(longer).rescanned) / double(longer.size());
        EXPECT_LE(perByteLong, perByteShort * 1.1 + 0.01) << run.name;
    }
}

}  // namespace
}  // namespace cssfilter
