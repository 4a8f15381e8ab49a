// The parser's reductions and error recovery, observed rule by rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cssread/style_sheet_parser.h"

namespace cssfilter {
namespace {

class Reductions final : public ParseObserver {
  public:
    void reduced(int rule) override { rules.push_back(rule); }
    std::vector<int> rules;
};

std::string joined(const std::vector<int>& rules) {
    std::string out;
    for (int rule : rules) out += (out.empty() ? "" : " ") + std::to_string(rule);
    return out;
}

TEST(Grammar, ReductionSequences) {
    struct Case {
        const char* input;
        const char* reductions;
    };
    const Case cases[] = {
        // only the end: the empty style sheet, then accept
        {" ", "1"},
        {"p { color: red }", "1 48 39 32 30 18 95 80 78 75 64 61 29 4"},
        // no closing brace: 15 by default at the end, then the error drops the
        // rule; 64 never runs
        {"p { color: red", "1 48 39 32 30 18 95 80 78 15 6"},
        // the stray "}" is skipped by the scanner; a stray ";" costs one recovery
        {"} p { }", "1 48 39 32 30 63 61 29 4"},
        {"; p { }", "1 6 48 39 32 30 63 61 29 4"},
        // error at "{": the selector list is dropped, then "{" and "}" are
        // dropped one by one
        {"p, { }", "1 48 39 32 30 6 6"},
        // 91 88 165 before "auto" is read; then the defaults 161 72 61 and the error
        {"p { margin: 1pt auto }", "1 48 39 32 30 26 91 88 165 161 72 61 6 6"},
        // the default 15 for ":", then the error; 64 never runs; "blue" then
        // starts a selector that "}" breaks off
        {"p { color: red : blue }", "1 48 39 32 30 18 95 80 78 15 6 48 39 37 6"},
        {"@import url(a.css)", "1 96 12 6"},
        {"@import url(a.css);", "1 96 12 9 7 3"},
        // 37 by default before each further simple selector, 36 where the
        // contextual selector ends
        {"a b.c:link, :visited d:first-line { }",
         "1 48 39 37 48 49 51 44 36 34 30 56 46 37 48 39 36 59 35 31 63 61 29 4"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Reductions observed;
        StyleSheet sheet;
        EXPECT_EQ(parseStyleSheet(cases[i].input, sheet, &observed), 0) << "row " << i;
        EXPECT_EQ(joined(observed.rules), cases[i].reductions)
            << "row " << i << ": input «" << cases[i].input << "»";
    }
}

}  // namespace
}  // namespace cssfilter
