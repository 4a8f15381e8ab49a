// The front end's bounds: the scanner buffer, skipped text of any length, the
// parse stacks, and parses running at once on two threads.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

#include "cssread/concurrent.h"
#include "cssread/style_sheet_parser.h"
#include "inspect/sheet_dump.h"

namespace cssfilter {
namespace {

class EchoCapture final : public ParseObserver {
  public:
    std::string* echoCapture() override { return &echoed; }
    std::string echoed;
};

int parse(const std::string& text, std::string* dump = nullptr) {
    StyleSheet sheet;
    EchoCapture echo;
    const int result = parseStyleSheet(text.c_str(), sheet, &echo);
    if (dump != nullptr) *dump = dumpStyleSheet(sheet);
    return result;
}

TEST(ScannerLimit, TokenLongerThanTheBufferFailsAndTheNextParseWorks) {
    struct Case {
        std::string text;
        int result;
    };
    const std::string fits(16000, 'a');
    const std::string tooLong(16384, 'a');
    const Case cases[] = {
        {"p { x: " + fits + " }", 0},
        {"p { x: " + tooLong + " }", 1},
        {tooLong + " { }", 1},
        {"p { x: '" + tooLong + "' }", 1},
        {"p { x: url(" + tooLong + ") }", 1},
        // a string inside a skipped at-rule is matched whole, like a token
        {"@font-face { src: '" + tooLong + "' } p { }", 1},
        // the failure comes after the rules before it
        {"p { } q { x: " + tooLong + " }", 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(parse(cases[i].text), cases[i].result) << "row " << i;
        std::string dump;
        EXPECT_EQ(parse("q { color: red }", &dump), 0) << "row " << i;
        EXPECT_EQ(dump, "rule\n  selector simple: q\n  declaration 24 color: red\n") << "row " << i;
    }
}

TEST(ScannerLimit, SkippedTextHasNoLimit) {
    const std::string huge(100000, ' ');
    const char* expected = "rule\n  selector simple: p\n  declaration 0: y\n";
    const std::string cases[] = {
        "/*" + std::string(100000, 'x') + "*/ p { x: y }",
        "/*" + std::string(100000, '*') + "/ p { x: y }",
        "/*" + std::string(50000, '/') + std::string(50000, '*') + "/ p { x: y }",
        huge + "p" + huge + "{" + huge + "x" + huge + ":" + huge + "y" + huge + "}" + huge,
        "@media print {" + std::string(100000, 'z') + "} p { x: y }",
        "@media " + std::string(100000, '{') + std::string(100000, '}') + " p { x: y }",
        "p { x: y }" + std::string(100000, '>'),
        // unknown words in a list-style value are skipped byte by byte (the
        // rule, left without a value, is dropped)
        "p { list-style: " + std::string(100000, 'q') + " } p { x: y }",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string dump;
        EXPECT_EQ(parse(cases[i], &dump), 0) << "row " << i;
        EXPECT_EQ(dump, expected) << "row " << i;
    }
}

class StackWatch final : public ParseObserver {
  public:
    void stackGrown(std::size_t) override { ++growths; }
    int growths = 0;
};

TEST(ParseStacks, ThousandsOfRulesNeverGrowTheStacks) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text +=
            "a" + std::to_string(i) + ", b c.d:link { margin: 1pt 2pt 3pt 4pt; font: bold 12pt/14pt x, y }\n";
    StackWatch watch;
    StyleSheet sheet;
    EXPECT_EQ(parseStyleSheet(text.c_str(), sheet, &watch), 0);
    EXPECT_EQ(sheet.rules().size(), 5000u);
    EXPECT_EQ(watch.growths, 0);
}

// An exception thrown at any reduction (as an allocation failure would be)
// leaves the parse through its caller; whatever was built is freed (the leak
// checker of the native build watches) and the next parse works.
class FailAtReduction final : public ParseObserver {
  public:
    explicit FailAtReduction(int failAt) : failAt_(failAt) {}
    void reduced(int) override {
        if (count_++ == failAt_) throw std::bad_alloc();
    }
    bool failed() const { return count_ > failAt_; }

  private:
    int failAt_;
    int count_ = 0;
};

TEST(ParseFailure, AnExceptionAtAnyReductionLeavesNothingBehind) {
    const char* text =
        "@import 'a'; a b.c:link, *, #d { margin: 1pt 2pt; font: bold 12pt/1 x, y } p, { } q { color: red";
    for (int failAt = 0;; ++failAt) {
        FailAtReduction observer(failAt);
        StyleSheet sheet;
        bool thrown = false;
        try {
            parseStyleSheet(text, sheet, &observer);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, observer.failed()) << "reduction " << failAt;
        if (!thrown) break;
        std::string dump;
        EXPECT_EQ(parse("q { color: red }", &dump), 0) << "reduction " << failAt;
        EXPECT_EQ(dump, "rule\n  selector simple: q\n  declaration 24 color: red\n")
            << "reduction " << failAt;
    }
}

// Enough of everything the front end reads to make two parses share state if
// they could.
std::string mixedSheet() {
    std::string text = "@import url(a.css); @fontdef 'f.ttf';\n";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        text += "p" + n + ".c" + n + ", a:link, ul li" + n + " { color: #" +
                std::string(3, char('a' + i % 6)) + "; margin: " + n + "pt 2pt; font: italic " + n +
                "pt/1.2 'F " + n + "', serif }\n";
        text += "/* comment " + n + " */ @media x { q { } } h" + n + " { background: url(b" + n +
                ".gif) repeat-y; border: 1px solid red; list-style: disc outside; x-" + n + ": y";
        text += (i % 7 == 0) ? " auto }\n" : " }\n";
    }
    return text;
}

TEST(Concurrency, TwoParsesAtOnceMatchTwoInSequence) {
    const std::string text = mixedSheet();
    std::string expected;
    ASSERT_EQ(parse(text, &expected), 0);
    ASSERT_NE(expected.find("rule"), std::string::npos);

    constexpr int kRounds = 20;
    int results[2][kRounds];
    std::string dumps[2][kRounds];
    auto worker = [&](int side) {
        return [&, side] {
            for (int round = 0; round < kRounds; ++round)
                results[side][round] = parse(text, &dumps[side][round]);
        };
    };
    test::runConcurrently(worker(0), worker(1));
    for (int side = 0; side < 2; ++side)
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(results[side][round], 0) << "thread " << side << " round " << round;
            EXPECT_EQ(dumps[side][round], expected) << "thread " << side << " round " << round;
        }
}

}  // namespace
}  // namespace cssfilter
