// What a diagnostic observer is told: token offsets at chosen reductions,
// unknown property names, declarations dropped with their rule, unmatched
// bytes and skipped at-rules, all with offsets into the parsed text.
#include <gtest/gtest.h>

#include <string>

#include "cssread/grammar_rules.h"
#include "cssread/style_sheet_parser.h"
#include "inspect/sheet_dump.h"

namespace cssfilter {
namespace {

// Logs the top-level items, syntax errors and property names with the
// current token's offsets, and every skip the scanner reports.
class DiagnosticLog final : public ParseObserver, public ScanListener {
  public:
    void reduced(int rule) override {
        const bool item = rule >= grammarRule::sheetCommentOpen && rule <= grammarRule::sheetError;
        const bool name = rule >= grammarRule::firstPropertyName && rule <= grammarRule::lastPropertyName;
        if (!item && !name) return;
        const char* kind = rule == grammarRule::sheetError ? "error" : name ? "name" : "item";
        add(std::string(kind) + span(scanner_->tokenStart(), scanner_->tokenEnd()));
    }
    void scanning(const Scanner& scanner) override { scanner_ = &scanner; }
    ScanListener* scanListener() override { return this; }
    void unknownProperty(const char* name, const Declaration* declaration) override {
        add(std::string("unknown:") + name + "=" +
            (declaration != nullptr ? std::string(declaration->valueText()) : "-"));
    }
    void valuelessDeclaration(const char* name) override { add(std::string("valueless:") + name); }
    void declarationsDiscarded(std::size_t count) override { add("discarded:" + std::to_string(count)); }
    void unmatchedByte(std::size_t offset, char byte) override {
        add("byte" + std::to_string(offset) + "=" + std::string(1, byte));
    }
    void atRuleSkipped(std::size_t start, std::size_t end) override { add("at-rule" + span(start, end)); }

    std::string log;

  private:
    static std::string span(std::size_t start, std::size_t end) {
        return "[" + std::to_string(start) + "," + std::to_string(end) + ")";
    }
    void add(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
    const Scanner* scanner_ = nullptr;
};

TEST(Diagnostics, OffsetsOfEachReport) {
    struct Case {
        std::string input;
        std::string log;
    };
    // Offsets far into the text: after a long comment, and around a long
    // token.
    const std::string longComment = "/*" + std::string(9000, 'c') + "*/";
    const std::string longValue = std::string(40000, 'v');
    const Case cases[] = {
        // the ruleset's item is reduced with its "}" as the current token
        {"p { color: red }", "name[4,9) item[15,16)"},
        {"p { colr: red; text_decoration: none }",
         "name[4,8) unknown:colr=red name[15,30) unknown:text_decoration=none item[37,38)"},
        // an unclosed block fails at the end of the input
        {"p { color: red", "name[4,9) error[14,14)"},
        // consecutive errors, then a good rule
        {"p { color: red : blue } q {}", "name[4,9) error[15,16) error[22,23) item[27,28)"},
        {"; a {}", "error[0,1) item[5,6)"},
        // a dropped rule reports the declarations made for it, those the end
        // of the input destroyed included
        {"p { font: bold } q {}", "name[4,8) error[15,16) discarded:1 item[20,21)"},
        {"p { color: red; margin: 1pt ", "name[4,9) name[16,22) error[28,28) discarded:2"},
        // a plain number keeps no text, so no declaration is made
        {"p { zoom: 2; line-height: 1.5 }",
         "name[4,8) valueless:zoom name[13,24) valueless:line-height item[30,31)"},
        // skipped at-rules end at their ";", their closing "}" or the end
        {"@media print { p { a: b } } q { }", "at-rule[0,27) item[32,33)"},
        {"@charset \"}\"; a{}", "at-rule[0,13) item[16,17)"},
        {"a{} @page", "item[2,3) at-rule[4,9)"},
        // unmatched bytes, at the top level and in a value
        {"} a { color: red ^ }", "byte0=} name[6,11) byte17=^ item[19,20)"},
        {"<!-- a{} -->", "item[0,4) item[7,8) item[9,12)"},
        {longComment + "@x; a { b: c ~ }",
         "at-rule[9004,9007) name[9012,9013) byte9017=~ unknown:b=c item[9019,9020)"},
        {"a { b: " + longValue + " ~ } @x; c{}",
         "name[4,5) byte40008=~ unknown:b=" + longValue +
             " item[40010,40011) at-rule[40012,40015) item[40018,40019)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        DiagnosticLog observed;
        StyleSheet sheet;
        EXPECT_EQ(parseStyleSheet(cases[i].input.c_str(), sheet, &observed), 0) << "row " << i;
        EXPECT_EQ(observed.log, cases[i].log) << "row " << i;
    }
}

// The sheet is the same as without any observer.
TEST(Diagnostics, ObservedParseBuildsTheSameSheet) {
    const char* input = "@media x { p { } } p { colr: 1pt; color: red ! } ! q { margin: 1pt auto }";
    DiagnosticLog observed;
    StyleSheet observedSheet;
    StyleSheet plainSheet;
    ASSERT_EQ(parseStyleSheet(input, observedSheet, &observed), 0);
    ASSERT_EQ(parseStyleSheet(input, plainSheet), 0);
    EXPECT_EQ(dumpStyleSheet(observedSheet), dumpStyleSheet(plainSheet));
    EXPECT_NE(dumpStyleSheet(plainSheet), "");
}

}  // namespace
}  // namespace cssfilter
