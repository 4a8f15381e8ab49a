// The scanner against the reference (its rules before long look-aheads were
// bounded): the same token stream, token for token (kind, offsets, context
// after it), the same skipped bytes and at-rules, the same ends of input,
// over the real-world sheets, the fuzz seeds, long runs and random sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cssread/reference_scanner.h"
#include "cssread/scan_inputs.h"
#include "cssread/scanner.h"

namespace cssfilter {
namespace {

// Everything a scan tells, one line per event.
class Trace final : public ScanListener, public EndOfInputHook {
  public:
    void unmatchedByte(std::size_t offset, char byte) override {
        out << "skip " << offset << ' ' << int(static_cast<unsigned char>(byte)) << '\n';
    }
    void atRuleSkipped(std::size_t start, std::size_t end) override {
        out << "at-rule " << start << ' ' << end << '\n';
    }
    void endOfInput() override { out << "end\n"; }
    std::ostringstream out;
};

template <typename ScannerType>
std::string trace(const std::string& text) {
    Trace events;
    ScannerType scanner(&events);
    scanner.listen(&events);
    scanner.setInput(text.c_str());
    for (int kind = scanner.nextToken();; kind = scanner.nextToken()) {
        events.out << kind << ' ' << scanner.tokenStart() << ' ' << scanner.tokenEnd() << ' '
                   << static_cast<int>(scanner.context()) << '\n';
        if (kind == 0) break;
    }
    scanner.nextToken();  // the end again
    return events.out.str();
}

// The first line where the two traces differ, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "none";
        if (lineA != lineB || moreA != moreB)
            return "event " + std::to_string(line) + ": reference «" + (moreA ? lineA : "") + "», scanner «" +
                   (moreB ? lineB : "") + "»";
    }
}

// True when both scanners tell the same about `text`; adds a failure naming
// `what` otherwise.
bool sameScan(const std::string& text, const std::string& what) {
    const std::string expected = trace<reference::Scanner>(text);
    const std::string actual = trace<Scanner>(text);
    if (expected == actual) return true;
    ADD_FAILURE() << what << ": " << firstDifference(expected, actual);
    return false;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, text.find('\0'));
}

int compareFilesIn(const char* directory) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        sameScan(fileText(entry.path()), entry.path().filename().string());
        ++files;
    }
    return files;
}

TEST(ScanEquivalence, RealWorldSheets) {
    if (!std::filesystem::is_directory(CSSREAD_CORPUS_DIR))
        GTEST_SKIP() << "no corpus at " CSSREAD_CORPUS_DIR;
    EXPECT_GT(compareFilesIn(CSSREAD_CORPUS_DIR), 0);
}

TEST(ScanEquivalence, FuzzSeeds) {
    EXPECT_GT(compareFilesIn(CSSREAD_SEEDS_DIR), 0);
}

// Each long run on its own, cut at every length up to a few units so that the
// run ends in every state, and followed by each of the bytes that end one.
TEST(ScanEquivalence, LongRuns) {
    const char* const endings[] = {"", ")", " )", "\")", "'", "\"", "%", "px;", "em ", "*/", "}", "\n", ";}"};
    for (const test::LongRun& run : test::longRuns()) {
        const std::string text = test::longRunText(run, 2048);
        for (const char* ending : endings) {
            if (!sameScan(text + ending, std::string(run.name) + " + «" + ending + "»")) break;
        }
        for (std::size_t length = 0; length < 64 && length <= text.size(); ++length) {
            if (!sameScan(text.substr(0, length),
                          std::string(run.name) + " cut at " + std::to_string(length)))
                break;
        }
    }
}

TEST(ScanEquivalence, RandomSheets) {
    std::uint64_t state = 20240611;
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 5; ++i) {
        const std::string text = test::randomSheet(state, 40);
        if (!sameScan(text, "random sheet " + std::to_string(i) + " «" + text + "»")) ++failures;
    }
}

}  // namespace
}  // namespace cssfilter
