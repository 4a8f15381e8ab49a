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

// Rules that error recovery drops give their memory back: a sheet read with
// hundreds of broken rules (selectors, shorthands and declarations made
// before the error) between its good ones takes no more memory than the good
// ones alone, but for the one chunk kept spare.
TEST(ParseMemory, DroppedRulesCostNoMemory) {
    const std::string broken =
        "x y z, q.r:link, #s, t.u v { color: blue; margin: 1pt 2pt 3pt; border: 1px solid red;"
        " font: bold 12pt/14pt Arial, serif; background: url(a.gif) repeat-y; font: ; }\n";
    std::string good;
    std::string mixed;
    for (int i = 0; i < 300; ++i) {
        const std::string rule = "p" + std::to_string(i) + ", a b.c { color: red; margin: 1pt 2pt }\n";
        good += rule;
        mixed += rule;
        for (int k = 0; k < 20; ++k) mixed += broken;
    }
    StyleSheet alone;
    ASSERT_EQ(parseStyleSheet(good.c_str(), alone), 0);
    StyleSheet withDrops;
    ASSERT_EQ(parseStyleSheet(mixed.c_str(), withDrops), 0);
    EXPECT_EQ(dumpStyleSheet(withDrops), dumpStyleSheet(alone));
    const std::size_t reserved = alone.arena().reservedBytes();
    EXPECT_LE(withDrops.arena().reservedBytes(), reserved + reserved / 4 + Arena::kFirstChunk);
}

// An arena that refuses memory at any point of a parse makes it fail with
// std::bad_alloc; nothing is left behind (the leak checker of the native
// build watches) and the next parse works.
TEST(ParseMemory, AnExhaustedArenaFailsTheParseAndLeavesNothingBehind) {
    std::string text = "@import 'a.css';\n";
    for (int i = 0; i < 2000; ++i)
        text += "p" + std::to_string(i) + ".c, a b { color: red; font: bold 12pt/14pt x, y; margin: 1pt }\n";
    StyleSheet unlimited;
    ASSERT_EQ(parseStyleSheet(text.c_str(), unlimited), 0);
    const std::string expected = dumpStyleSheet(unlimited);
    bool failed = false;
    for (std::size_t limit = 0;; limit += Arena::kFirstChunk) {
        StyleSheet sheet(limit);
        try {
            EXPECT_EQ(parseStyleSheet(text.c_str(), sheet), 0) << "limit " << limit;
            EXPECT_EQ(dumpStyleSheet(sheet), expected) << "limit " << limit;
            break;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        std::string dump;
        EXPECT_EQ(parse("q { color: red }", &dump), 0) << "limit " << limit;
        EXPECT_EQ(dump, "rule\n  selector simple: q\n  declaration 24 color: red\n") << "limit " << limit;
    }
    EXPECT_TRUE(failed);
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
