// The front end's bounds: tokens and skipped text of any length, the parse
// stacks, and parses running at once on two threads.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <new>
#include <string>

#include "cssread/style_sheet_parser.h"
#include "inspect/sheet_dump.h"
#include "support/concurrent.h"

namespace cssfilter {
namespace {

int parse(const std::string& text, std::string* dump = nullptr) {
    StyleSheet sheet;
    const int result = parseStyleSheet(text.c_str(), sheet);
    if (dump != nullptr) *dump = dumpStyleSheet(sheet);
    return result;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A token of any length is read wherever a token can stand: the sheet parses
// to what it gives with a short token, the long token's text in its place.
TEST(ScannerLimit, TokensOfAnyLength) {
    struct Case {
        const char* sheet;  // "%" stands for the token
        const char* token;  // "Z" stands for a run of `filler`
        char filler;
    };
    const Case cases[] = {
        // identifiers outside blocks, as property names and in each value context
        {"%, q { color: red }", "Z", 'Z'},
        {"p.% { color: red }", "Z", 'Z'},
        {"p { color: red } %", "Z", 'Z'},  // the long token meets the end of the input
        {"p { x-%: red; color: blue }", "Z", 'Z'},
        {"p { color: % }", "Z", 'Z'},
        {"p { background: % }", "Z", 'Z'},
        {"p { font: bold 12pt %, serif }", "Z", 'Z'},
        {"p { border: solid % }", "Z", 'Z'},
        // strings
        {"@import %; p { color: red }", "\"Z\"", 'Z'},
        {"p { font-family: %, serif }", "'Z'", 'Z'},
        {"p { content: % }", "\"Z\"", 'Z'},
        {"p { background: % } q { color: red }", "\"Z\"", 'Z'},
        {"@font-face { src: % } p { color: red }", "'Z'", 'Z'},
        // urls
        {"@import %; p { color: red }", "url(Z)", 'Z'},
        {"p { background-image: % }", "url(\"Z\")", 'Z'},
        {"p { background: % repeat-x }", "url(Z)", 'Z'},
        {"p { list-style: % square }", "url(Z)", 'Z'},
        {"p { background-image: % }", "url(Za)", ' '},
        // an unknown at-keyword, unit forms (the unit end looked at after a
        // long number) and blanks inside the important mark
        {"% { p { } } q { color: red }", "@media-Z", 'Z'},
        {"p { margin-left: % }", "Zpt", '1'},
        {"p { font: % serif }", "Zpt", '1'},
        {"p { font: 12pt/% serif }", "Z.5", '0'},
        {"p { font-size: % }", "Zpt", '0'},
        {"p { border: % solid }", "Zpx", '0'},
        {"p { color: % }", "rgb(Z1,2,3)", ' '},
        {"p { color: red %; margin: 1pt }", "!Zimportant", ' '},
    };
    const std::size_t lengths[] = {16383, 16384, 100000, 1000000};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& row = cases[i];
        const std::string token = row.token;
        const std::string shortToken = replaceAll(token, "Z", std::string(1, row.filler));
        std::string expected;
        ASSERT_EQ(parse(replaceAll(row.sheet, "%", shortToken), &expected), 0) << "row " << i;
        ASSERT_NE(expected, "") << "row " << i;
        for (std::size_t length : lengths) {
            const std::string run(length - token.size() + 1, row.filler);
            const std::string longToken = replaceAll(token, "Z", run);
            std::string dump;
            EXPECT_EQ(parse(replaceAll(row.sheet, "%", longToken), &dump), 0)
                << "row " << i << ", " << length;
            // A run of Z is the only Z in a sheet (quotes may be gone from the
            // texts kept); a token of another filler is kept whole, if at all.
            const std::string fromLong = row.filler == 'Z' ? replaceAll(expected, "Z", run)
                                                           : replaceAll(expected, shortToken, longToken);
            EXPECT_TRUE(dump == fromLong) << "row " << i << ", " << length << " bytes: the sheet differs";
        }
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
    const std::size_t texts = alone.valueTextArena().reservedBytes();
    EXPECT_LE(withDrops.valueTextArena().reservedBytes(), texts + texts / 4 + Arena::kFirstChunk);
}

// Only declarations are made in the arena while a rule's block is read, so
// every rule views its declarations as one run, shorthands and values copied
// from several tokens included, except where a chunk ends among them; a rule
// of one selector holds it without a list.
TEST(ParseMemory, ARulesDeclarationsLieTogether) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "p" + std::to_string(i) +
                " { color: red; margin: 1pt 2pt; font: bold 12pt/14pt x, y; border: 1px solid }\n";
    StyleSheet sheet;
    ASSERT_EQ(parseStyleSheet(text.c_str(), sheet), 0);
    ASSERT_EQ(sheet.rules().size(), 2000u);
    std::size_t lists = 0;
    for (const CssRule* rule : sheet.rules()) {
        EXPECT_EQ(rule->selectors().size(), 1u);
        if (rule->declarations().list() != nullptr) ++lists;
    }
    EXPECT_LE(lists, sheet.arena().chunkCount());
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
