// The host-like round trip through the exports alone: what a host keeps when
// it imports CSS, applies the records to its styles, exports them and
// imports the text again. Every field must come back, and the second export
// must equal the first, except for the losses of docs/roundtrip.md: each is
// one row below, with the page's example as its case, so a new loss fails
// and a mended one is noticed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_library.h"
#include "hostformats/hostrecords.h"
#include "inspect/host_roundtrip.h"
#include "inspect/style_block_dump.h"

namespace cssfilter::test {
namespace {

// Fills FilterCalls by position, so the entries must stay in the order of its members. The tests
// hand the result to roundTripCss, or call one export from it directly.
FilterCalls calls() {
    const FilterExports& exports = filterExports();
    return {exports.import, exports.exportText, exports.exImport, exports.exExport, exports.getFilterInfo};
}

// The system window colour, which the export writes for a style without a
// background: as a record field and as a declaration.
struct Window {
    // Compared as whole text with the field values of a report, so prefix, digit count and letter
    // case all matter.
    std::string field;        // "0x00bbggrr"
    // Without the closing semicolon, because declarationsOf cuts each declaration off before it.
    std::string declaration;  // "background-color: #rrggbb"
};

// Reads the colour from the running system instead of assuming white, so the rows that depend on
// it hold under any colour scheme.
Window window() {
    const DWORD colour = GetSysColor(COLOR_WINDOW);
    // Both buffers leave room to spare: the field takes 10 characters and the declaration 25, each
    // plus its terminating zero.
    char field[16], declaration[40];
    std::snprintf(field, sizeof field, "0x%08lx", static_cast<unsigned long>(colour & 0xFFFFFF));
    // GetSysColor keeps red in the lowest byte, while CSS writes red first, so the bytes go out in
    // reverse. A colour of 0x00f0e0d0 gives the field "0x00f0e0d0" but the declaration
    // "background-color: #d0e0f0".
    std::snprintf(declaration, sizeof declaration, "background-color: #%02lx%02lx%02lx",
                  static_cast<unsigned long>(colour & 0xFF), static_cast<unsigned long>((colour >> 8) & 0xFF),
                  static_cast<unsigned long>((colour >> 16) & 0xFF));
    return {field, declaration};
}

// The text that stands in a difference for a side on which the field has no value. It is not the
// same as a stated "0", and several rows depend on that distinction.
bool unset(const std::string& value) {
    return value == "(unset)";
}
// Matches all three texts exactly. Values are compared as printed, not as numbers, so "0xff" would
// not match "0x000000ff".
bool is(const FieldDifference& d, const char* field, const char* first, const char* second) {
    return d.field == field && d.first == first && d.second == second;
}
// substr cuts the count down to the length of the text, so a text shorter than the prefix compares
// unequal and nothing throws.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// One loss the CSS text fixes: its case (the example of docs/roundtrip.md),
// the field differences it explains, the declarations the second export may
// add or drop because of it, and whether its record is one the export skips.
struct KnownLoss {
    // Printed when a check fails. IdSelectorsAndQuotedFamiliesComeBack also looks for "font-style
    // stated" and "window colour" by this text, so renaming either row means changing that test
    // too.
    const char* name;
    // Must stand in the page between backquotes, character for character. A selector of ".x " at
    // its start is what lets the combined sheet give the rule a name of its own.
    const char* example;
    // Null when the loss changes no field. The window colour comes in as a parameter because a
    // plain function pointer can only hold a lambda that captures nothing.
    bool (*explains)(const FieldDifference&, const Window&);
    // Null when the loss leaves the declarations alone. It receives one declaration as
    // declarationsOf cuts it, without a semicolon.
    bool (*unstable)(std::string_view declaration, const Window&);
    // When true, `shows` looks only at the counts of styles and ignores the two functions above.
    bool skipsStyle;
};

// Order matters where rows overlap: `explaining` returns matches in this order, and one test looks
// at the first match alone. Adding or removing a row also needs the same change in the page, whose
// rows are counted against this table.
const KnownLoss kLosses[] = {
    {"character style", ".x { display: inline; color: red }",
     [](const FieldDifference& d, const Window&) { return is(d, "styleKind", "2", "1"); },
     [](std::string_view s, const Window&) { return s == "font-style: normal"; }, false},
    {"font-style stated", ".x { font-weight: bold }",
     [](const FieldDifference& d, const Window&) { return is(d, "italic", "(unset)", "0"); }, nullptr, false},
    {"window colour", ".x { color: red }",
     [](const FieldDifference& d, const Window& w) {
         // The second import finds the window colour as a stated background, so the field comes
         // back as that colour and not as the value the first import gave a style without one.
         return is(d, "backColor", "0x50000000", w.field.c_str());
     },
     nullptr, false},
    {"window-coloured text", ".x { color: white }", nullptr,
     [](std::string_view s, const Window& w) { return s == w.declaration; }, false},
    {"background equal to text", ".x { color: #fff; background-color: #fff }",
     [](const FieldDifference& d, const Window&) {
         // Takes only a first value that is none of the three special ones. A change from
         // 0x80000000 to 0x50000000 is therefore left to the "transparent" and "table-like
         // background" rows.
         return d.field == "backColor" && d.second == "0x50000000" && d.first != "0x50000000" &&
                d.first != "0x40000000" && d.first != "0x80000000";
     },
     [](std::string_view s, const Window& w) { return s == w.declaration; }, false},
    {"transparent", ".x { background-color: transparent }",
     [](const FieldDifference& d, const Window&) { return is(d, "backColor", "0x80000000", "0x50000000"); },
     [](std::string_view s, const Window& w) { return s == w.declaration; }, false},
    {"table-like background", ".x { display: table-cell; background-color: red }",
     [](const FieldDifference& d, const Window&) { return is(d, "backColor", "0x80000000", "0x50000000"); },
     [](std::string_view s, const Window& w) { return s == w.declaration; }, false},
    {"decoration none", ".x { text-decoration: none }",
     [](const FieldDifference& d, const Window&) {
         // Only a stated zero may vanish. An underline or strikeout that was on and came back
         // unset stays unexplained and fails the test.
         return (d.field == "underline" || d.field == "strikeout") && d.first == "0" && unset(d.second);
     },
     nullptr, false},
    {"first-line indent", ".x { text-indent: 20pt }",
     [](const FieldDifference& d, const Window&) { return d.field == "firstIndent" && unset(d.second); },
     nullptr, false},
    {"hanging list indent",
     ".x { list-style-type: square; list-style-position: outside; text-indent: -18pt }",
     [](const FieldDifference& d, const Window&) { return d.field == "firstIndent" && unset(d.second); },
     [](std::string_view s, const Window&) { return startsWith(s, "list-style-position: "); }, false},
    {"outside list", ".x { list-style-type: square; list-style-position: outside }",
     [](const FieldDifference& d, const Window&) { return is(d, "listSeparator", "9", "32"); }, nullptr,
     false},
    {"inside list with hanging indent", ".x { list-style-type: square; text-indent: -18pt }",
     [](const FieldDifference& d, const Window&) { return is(d, "listSeparator", "32", "9"); }, nullptr,
     false},
    {"disc and circle", ".x { list-style-type: disc }",
     [](const FieldDifference& d, const Window&) {
         // Two different bullets end as the same one, so the first value must be one of these two.
         // Any other bullet that turns into 0xe0 is reported.
         return d.field == "bulletChar" && (d.first == "0xb7" || d.first == "0x6f") && d.second == "0xe0";
     },
     nullptr, false},
    {"border without a line", ".x { border-top-width: 0 }",
     [](const FieldDifference& d, const Window&) { return is(d, "borderWidth", "0", "(unset)"); }, nullptr,
     false},
    {"line height below 1em", ".x { line-height: 0.5em }",
     [](const FieldDifference& d, const Window&) { return is(d, "lineSpacing", "0x0000", "(unset)"); },
     nullptr, false},
    {"margin beyond 1638pt", ".x { margin-left: 2000pt }",
     [](const FieldDifference& d, const Window&) {
         // The records hold indents in twentieths of a point as signed 16-bit numbers: 3pt is 60,
         // and 1638pt is 32760, just below the limit of 32767. The example's 2000pt would be
         // 40000, which those 16 bits read as -25536.
         const bool margin = d.field == "leftIndent" || d.field == "rightIndent" ||
                             d.field == "spaceBefore" || d.field == "spaceAfter";
         // The sign of the first value is the only trace of the overflow. A margin written as
         // negative in the CSS passes this test too when the second import leaves it unset.
         return margin && startsWith(d.first, "-") && unset(d.second);
     },
     [](std::string_view s, const Window&) { return startsWith(s, "margin-") && s.find(": -") != s.npos; },
     false},
    {"both quote kinds", ".x { font-family: \"x'y\\\"z\" }",
     [](const FieldDifference& d, const Window&) {
         const bool both =
             d.first.find('\'') != std::string::npos &&
             (d.first.find("\\x22") != std::string::npos || d.first.find("\\u0022") != std::string::npos);
         // The second value is not examined, so any change to a family name holding both quotes
         // counts as this loss.
         return (d.field == "faceName" || d.field == "faceNameW") && both;
     },
     [](std::string_view s, const Window&) { return startsWith(s, "font-family: "); }, false},
    {"not a style", "ul li { color: red }", nullptr, nullptr, true},
};

// The declarations of one printed rule: " selector {a;b;}" gives a, b.
std::vector<std::string> declarationsOf(const std::string& rule) {
    std::vector<std::string> declarations;
    // A text without a brace has no declarations. That includes the empty text, so callers need no
    // check of their own before calling.
    const std::size_t open = rule.find('{');
    if (open == std::string::npos) return declarations;
    std::size_t at = open + 1;
    // The loop condition sets `end`, and the step moves past that semicolon. What follows the last
    // semicolon, normally the closing brace, is not returned. The cut falls at every semicolon,
    // even one inside a quoted string.
    for (std::size_t end; (end = rule.find(';', at)) != std::string::npos; at = end + 1)
        declarations.push_back(rule.substr(at, end - at));
    return declarations;
}

// The rows that explain a field difference.
std::vector<const KnownLoss*> explaining(const FieldDifference& difference, const Window& w) {
    // Collects every matching row, not just the first; an empty result means the difference is
    // unexplained. The pointers stay valid because kLosses lives as long as the program.
    std::vector<const KnownLoss*> rows;
    for (const KnownLoss& loss : kLosses)
        if (loss.explains != nullptr && loss.explains(difference, w)) rows.push_back(&loss);
    return rows;
}

// Asks all rows, whichever of them explains the fields of the same style. A "font-style: normal"
// that comes or goes is thus accepted in any rule, not only in one with display inline.
bool unstableForSome(std::string_view declaration, const Window& w) {
    for (const KnownLoss& loss : kLosses)
        if (loss.unstable != nullptr && loss.unstable(declaration, w)) return true;
    return false;
}

// Equal but for declarations some row lets the second export add or drop.
bool explainedChange(const RuleDifference& rule, const Window& w) {
    std::vector<std::string> sides[2] = {declarationsOf(rule.first), declarationsOf(rule.second)};
    // A rule that one export lacks altogether is never explained, since the rows only excuse
    // single declarations.
    if (rule.first.empty() || rule.second.empty()) return false;
    for (std::vector<std::string>& side : sides) {
        std::vector<std::string> kept;
        // Moving the strings out is fine because the side they came from is replaced as a whole
        // right after the loop.
        for (std::string& declaration : side)
            if (!unstableForSome(declaration, w)) kept.push_back(std::move(declaration));
        side = std::move(kept);
    }
    // The selectors must be equal, and so must the remaining declarations, in the same order. For
    // example " .x {font-style: normal;color: #ff0000;}" and " .x {color: #ff0000;}" both come
    // down to the colour and count as explained.
    return rule.first.substr(0, rule.first.find('{')) == rule.second.substr(0, rule.second.find('{')) &&
           sides[0] == sides[1];
}

// Every difference and changed rule of `report` that no row explains, one
// line each.
std::vector<std::string> unexplained(const RoundTripReport& report, const Window& w) {
    std::vector<std::string> lines;
    // A trip that stopped early may have no differences to list, so the failure gets a line of its
    // own; without it the result could be empty and the test would pass.
    if (!report.failedStep.empty()) lines.push_back("the " + report.failedStep + " failed");
    for (const StyleDifferences& style : report.differences) {
        for (const FieldDifference& field : style.fields) {
            // One matching row is enough here, and which one it was does not matter.
            if (explaining(field, w).empty())
                lines.push_back(style.name + " " + field.field + ": " + field.first + " -> " + field.second);
        }
    }
    for (const RuleDifference& rule : report.changedRules) {
        if (!explainedChange(rule, w)) lines.push_back("rule changed: " + rule.first + " => " + rule.second);
    }
    return lines;
}

// Turns the list into one text, so that comparing it with "" prints every line when it fails, not
// just a count.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Whether the row's own effect shows in the report of its example.
bool shows(const KnownLoss& loss, const RoundTripReport& report, const Window& w) {
    // The skipped record shows up only as a gap between the styles compared and the records of the
    // first import.
    if (loss.skipsStyle) return report.stylesCompared < report.firstRecords;
    // An effect the row does not declare counts as seen from the start. A row that declares both
    // effects must therefore show both.
    bool field = loss.explains == nullptr;
    // Testing `field` first is what keeps a null `explains` from being called: for such a row it
    // is already true.
    for (const StyleDifferences& style : report.differences)
        for (const FieldDifference& difference : style.fields) field = field || loss.explains(difference, w);
    // The same guard as for the fields: a null `unstable` starts as true and is never called
    // below.
    bool rule = loss.unstable == nullptr;
    for (const RuleDifference& change : report.changedRules) {
        // Looks at both sides, as the declaration may stand only in the first export, if it was
        // dropped, or only in the second, if it was added.
        for (const std::string* line : {&change.first, &change.second})
            for (const std::string& declaration : declarationsOf(*line))
                rule = rule || loss.unstable(declaration, w);
    }
    return field && rule;
}

// Binary mode keeps line ends and bytes from 0x80 as they are in the file. A file that cannot be
// opened gives an empty text and no error, which the caller has to check where it matters.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HostRoundTrip, EachKnownLossShowsOnItsExampleAndNothingElse) {
    const Window w = window();
    for (const KnownLoss& loss : kLosses) {
        // Each example makes its own trip, so the counts and differences in the report belong to
        // this row alone.
        const RoundTripReport report = roundTripCss(calls(), loss.example);
        EXPECT_TRUE(report.failedStep.empty()) << loss.name << ": " << printRoundTrip(report);
        // Fails when a loss has been mended; the row and its line in the page then have to go.
        EXPECT_TRUE(shows(loss, report, w)) << loss.name << " no longer loses:\n" << printRoundTrip(report);
        EXPECT_EQ(joined(unexplained(report, w)), "") << loss.name;
    }
}

// Each row's example stands in the page's table, which has no other row.
TEST(HostRoundTrip, TheLossesAreThoseOfTheDocumentation) {
    const std::string page = readText(CSSFILTER_ROUNDTRIP_PAGE);
    ASSERT_FALSE(page.empty()) << CSSFILTER_ROUNDTRIP_PAGE;
    std::size_t documented = 0;
    // Counts the lines that open with a table bar and a backquote. The search needs the line break
    // before them, and ++at steps over it so that the same row is not found twice.
    for (std::size_t at = 0; (at = page.find("\n| `", at)) != std::string::npos; ++at) ++documented;
    for (const KnownLoss& loss : kLosses)
        EXPECT_NE(page.find(std::string("`") + loss.example + "`"), std::string::npos) << loss.name;
    // The loop above only proves that no example is absent from the page; equal counts catch a
    // documented row that has no entry here.
    EXPECT_EQ(documented, std::size(kLosses));
}

// A sheet with every property form the import converts, one rule each.
const char* const kEveryForm[] = {
    "font-family: Arial",
    "font-family: \"Times New Roman\"",
    "font-family: 'Comic Sans MS', serif",
    "font-family: \"O'Brien\"",
    "font-family: 'Say \"Hi\"'",
    "font-family: \"An extraordinarily long family name that is cut\"",
    "font-family: Caf\xe9",
    "font-size: 12pt",
    "font-size: 13px",
    "font-size: 1cm",
    "font-size: 2mm",
    "font-size: 1pc",
    "font-size: 0.5in",
    "font-size: 10.3pt",
    "font-size: xx-small",
    "font-size: small",
    "font-size: medium",
    "font-size: xx-large",
    "font-size: larger",
    "font-size: 120%",
    "font-size: 1.5em",
    "font-size: -12pt",
    "font-weight: normal",
    "font-weight: bold",
    "font-weight: 300",
    "font-weight: 600",
    "font-weight: lighter",
    "font-weight: bolder",
    "font-style: italic",
    "font-style: normal",
    "text-decoration: underline",
    "text-decoration: line-through",
    "color: red",
    "color: #abc",
    "color: #102030",
    "color: rgb(10, 20, 30)",
    "color: rgb(50%, 0%, 100%)",
    "color: rgb(300, -5, 128)",
    "background-color: #00ff00",
    "background: #ff0 url(x.png)",
    "font: italic bold 12pt/14pt Georgia",
    "font: 10pt Verdana",
    "text-align: left",
    "text-align: right",
    "text-align: center",
    "text-align: justify",
    "page-break-inside: avoid",
    "text-align: center; page-break-inside: avoid",
    "page-break-inside: always",
    "line-height: normal",
    "line-height: 150%",
    "line-height: 1.5em",
    "line-height: 14pt",
    "text-indent: 5%",
    "text-indent: 0",
    "margin-left: 10pt",
    "margin-top: 6pt; margin-bottom: 3pt",
    "margin: 12pt",
    "margin: 1pt 2pt 3pt 4pt",
    "margin-right: 0.5in",
    "margin-left: -10pt",
    "margin: 1em",
    "margin: 0",
    "margin-left: 1.5mm",
    "width: 100pt",
    "width: 50%",
    "white-space: pre",
    "white-space: nowrap",
    "border-left-width: 1pt; border-left-style: solid",
    "border-bottom-width: 2pt; border-bottom-style: double",
    "border-right-width: 3pt; border-right-style: dotted; border-left-width: 1pt; border-left-style: solid",
    "border-left-width: 2pt; border-left-style: double; border-right-width: 2pt; border-right-style: solid",
    "border-left-width: 1px; border-left-style: solid",
    "border-left: 1pt solid",
    "border: 1pt solid",
    "border-top-style: none; border-top-width: 2pt",
    "list-style-type: square",
    "list-style-type: decimal",
    "list-style-type: lower-roman",
    "list-style-type: upper-roman",
    "list-style-type: lower-alpha",
    "list-style-type: upper-alpha",
    "list-style-type: lower-latin",
    "list-style-type: upper-latin",
    "list-style-type: armenian",
    "list-style-type: none",
    "list-style: square inside",
    "list-style-type: decimal; list-style-position: outside; text-indent: -18pt",
    "display: block; color: red",
    "display: list-item; list-style-type: square",
    "display: table; border-left: 1pt solid",
    "display: inline-table",
    "display: table-row",
    "display: table-cell; padding-left: 4pt",
    "vertical-align: middle",
    "display: none; color: red",
    "display: run-in",
    "cursor: pointer",
    "font-size: large",
    "font-size: smaller",
    "white-space: normal",
    "text-decoration: overline",
    "color: inherit",
    "page-break-inside: auto",
    "border-top: solid",
    "border-right: thin",
    "display: table-cell; padding-top: 2pt; padding-right: 3pt; padding-bottom: 1em; vertical-align: bottom; "
    "border-top: 1pt solid; border-bottom-width: 2pt; border-left: thin; margin: 3pt",
    "display: inline; font-family: Arial; font-size: 10pt; font-weight: bold; font-style: italic; "
    "text-decoration: underline; color: #123456; background-color: #abcdef"};

TEST(HostRoundTrip, EveryPropertyFormKeepsAllButTheKnownLosses) {
    std::string sheet;
    for (std::size_t i = 0; i < std::size(kEveryForm); ++i)
        sheet += ".f" + std::to_string(i) + " { " + kEveryForm[i] + " }\n";
    // The examples too, each under a name of its own.
    for (std::size_t i = 0; i < std::size(kLosses); ++i) {
        // A copy, because the selector is replaced below while kLosses stays constant.
        std::string example = kLosses[i].example;
        // rfind with position 0 only tests the start of the text. Two characters are replaced and
        // the space stays, so row 2 becomes ".loss2 { color: red }". The example "ul li" has
        // another selector and keeps it.
        if (example.rfind(".x ", 0) == 0) example.replace(0, 2, ".loss" + std::to_string(i));
        sheet += example + "\n";
    }
    // All rules travel in a single sheet, so this also covers many styles in one document, which
    // the trips with one example do not.
    const RoundTripReport report = roundTripCss(calls(), sheet);
    EXPECT_EQ(joined(unexplained(report, window())), "") << printRoundTrip(report);
    // One record per rule; display none and run-in, and the contextual
    // selector, make none the export writes.
    EXPECT_EQ(report.firstRecords, std::size(kEveryForm) + std::size(kLosses));
    // A new form that the export skips must raise this 3; otherwise the comparison fails although
    // nothing was lost.
    EXPECT_EQ(report.stylesCompared, report.firstRecords - 3);
}

#ifdef CSSFILTER_ROUNDTRIP_CORPUS
TEST(HostRoundTrip, RealSheetsKeepAllButTheKnownLosses) {
    const Window w = window();
    std::vector<std::filesystem::path> sheets;
    // Takes the sheets directly in the directory and does not descend into others. The extension
    // must be ".css" in lower case.
    for (const auto& entry : std::filesystem::directory_iterator(CSSFILTER_ROUNDTRIP_CORPUS))
        if (entry.path().extension() == ".css") sheets.push_back(entry.path());
    // Without this, a wrong or empty directory would let the test pass with nothing compared.
    ASSERT_FALSE(sheets.empty());
    std::size_t styles = 0, fields = 0;
    for (const std::filesystem::path& sheet : sheets) {
        // One trip per sheet, so that a failure names its file and styles of the same name in two
        // sheets do not meet.
        const RoundTripReport report = roundTripCss(calls(), readText(sheet));
        EXPECT_EQ(joined(unexplained(report, w)), "") << sheet.filename().string();
        styles += report.stylesCompared;
        fields += report.fieldsCompared;
    }
    // The totals are only printed, not checked; they tell the reader how much the run really
    // compared.
    std::printf("%zu sheets: %zu styles and %zu fields compared\n", sheets.size(), styles, fields);
}
#endif

// What the import makes of an id selector and of a family with one kind of
// quote, the export writes so that it reads back the same.
TEST(HostRoundTrip, IdSelectorsAndQuotedFamiliesComeBack) {
    const Window w = window();
    // `printed` is searched for as a part of the first export. Where it opens with a space and the
    // selector, it also fixes how the rule begins: the first case expects the font-style before
    // the colour.
    const struct {
        const char* css;
        const char* printed;  // in the first export
    } cases[] = {
        {"#a { color: red }", " #a {font-style: normal;color: #ff0000;"},
        {"#caf\xe9-2 { color: red }", " #caf\xe9-2 {"},
        {"#123 { color: red }", " #123 {"},
        {"#-a1 { color: red }", " #-a1 {"},
        {"p { font-family: \"O'Brien\" }", "font-family: \"O'Brien\";"},
        {"p { font-family: 'Say \"Hi\"' }", "font-family: 'Say \"Hi\"';"},
    };
    for (const auto& row : cases) {
        const RoundTripReport report = roundTripCss(calls(), row.css);
        // Exactly one style must be compared and exactly one record read back, so a name that was
        // dropped or split on the second import is caught here.
        EXPECT_EQ(report.stylesCompared, 1u) << row.css;
        EXPECT_EQ(report.secondRecords, 1u) << row.css;
        EXPECT_NE(report.firstExport.find(row.printed), std::string::npos) << report.firstExport;
        // Stricter than the tests above: the two exports must agree without any help from the
        // `unstable` functions.
        EXPECT_TRUE(report.fixpoint()) << printRoundTrip(report);
        for (const StyleDifferences& style : report.differences) {
            for (const FieldDifference& field : style.fields) {
                const std::vector<const KnownLoss*> rows = explaining(field, w);
                // Only these two losses may occur here, as they come from what the CSS leaves
                // unstated and not from its selector or family. The check for an empty list must
                // come before rows[0], and std::string is needed because == on two char pointers
                // would compare addresses.
                const bool always = !rows.empty() && (std::string(rows[0]->name) == "font-style stated" ||
                                                      std::string(rows[0]->name) == "window colour");
                EXPECT_TRUE(always) << row.css << ": " << field.field << " " << field.first << " -> "
                                    << field.second;
            }
        }
    }
    // A name with an escape holds a backslash, which no name may: the
    // export of the whole document fails.
    for (const char* css : {"#a\\:b { color: red }", ".sm\\:flex { color: red }"}) {
        // The failing step is checked along with the code, which shows that the import accepted
        // the name and the export refused it.
        const RoundTripReport escaped = roundTripCss(calls(), css);
        EXPECT_EQ(escaped.failedStep, "export") << css;
        EXPECT_EQ(escaped.failedCode, 11) << css;
    }
    // Both quote kinds print as before.
    const RoundTripReport both = roundTripCss(calls(), ".x { font-family: \"x'y\\\"z\" }");
    // A name with a double quote is printed between single quotes, as in the 'Say "Hi"' case. Here
    // the name holds a single quote as well, so on reading back the string ends after the x; that
    // is the "both quote kinds" row.
    EXPECT_NE(both.firstExport.find("font-family: 'x'y\\\"z';"), std::string::npos) << both.firstExport;
}

// The host's step: a default host style with the record's kind, name and
// masks, and only the fields its mask bits set; no extension block.
TEST(HostRoundTrip, DocumentFromStyleBlockTakesOnlyMaskedFields) {
    HGLOBAL handle = nullptr;
    const char css[] =
        ".a { display: inline; color: red; text-indent: 1em; margin-left: 3pt }\n"
        "ul li { color: red }";
    ASSERT_EQ(calls().exImport(0, 0, css, &handle, 0, 0), 0);
    // The temporary GlobalBlock is gone after this statement, so the bytes are kept in `block`. It
    // stays unchanged as the source of the masks and of the broken copy below.
    const Bytes block = GlobalBlock(handle).contents();
    Bytes edited = block;
    // Values behind bits the record does not set are not taken.
    const std::size_t first = styleBlock::records;
    // The offsets in `rec` count from the start of a record, so these writes reach the first
    // record only. The CSS states neither a font size nor a right margin, and the expected
    // document accordingly sets neither field.
    writeU16(edited.data(), first + rec::fontHeight, 0x1234);
    writeU16(edited.data(), first + rec::rightIndent, 0x0999);

    const Bytes document = documentFromStyleBlock(edited);
    // The masks are copied from the imported block, while the values are spelled out: red is
    // 0x0000FF because it is the low byte, and 3pt is 60 twentieths of a point. The text-indent
    // has no entry, so that field must hold the builder's default.
    const Bytes expected = DocumentBuilder()
                               .style(StyleRecordBuilder(u".a", styleKind::character)
                                          .charMask(readU32(block.data(), first + rec::charMask))
                                          .paraMask(readU32(block.data(), first + rec::paraMask))
                                          .u32(rec::textColor, 0x0000FF)
                                          .u32(rec::backColor, hostColor::window)
                                          .i16(rec::leftIndent, 60))
                               .style(StyleRecordBuilder(u"ul li", 0)
                                          .charMask(charBit::backColor)
                                          .u32(rec::backColor, hostColor::none))
                               .bytes();
    EXPECT_EQ(document, expected);

    Bytes broken = block;
    // The size claims far more than these two small records occupy, so following it would lead out
    // of the block.
    writeU32(broken.data(), first + rec::recordSize, 100000);
    EXPECT_THROW(documentFromStyleBlock(broken), std::invalid_argument);
    // Eight bytes are not even a whole header, which takes 16.
    EXPECT_THROW(documentFromStyleBlock(Bytes(8, 0)), std::invalid_argument);

    // A style table counts at most 65,535 styles.
    const Bytes record = StyleRecordBuilder(u"", 0).bytes();
    // The header is all zeros apart from the count written below, so the count is the only header
    // field the two last checks vary.
    Bytes many(styleBlock::records, 0);
    // The bound is inclusive, which makes 65,536 records, one more than the limit.
    for (std::size_t i = 0; i <= 0xFFFF; ++i) many.insert(many.end(), record.begin(), record.end());
    // The count agrees with the records present, so the refusal comes from the limit and not from
    // a block that is too short.
    writeU32(many.data(), styleBlock::recordCount, 0x10000);
    EXPECT_THROW(documentFromStyleBlock(many), std::invalid_argument);
    // At the limit itself the conversion must succeed. One record is now left over behind the
    // counted ones, and that must not count as an error.
    writeU32(many.data(), styleBlock::recordCount, 0xFFFF);
    EXPECT_NO_THROW(documentFromStyleBlock(many));
}

}  // namespace
}  // namespace cssfilter::test
