// Token sequences of the scanner, context by context.
#include "cssread/scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "inspect/token_scan.h"
#include "support/test_system.h"

namespace cssfilter {
namespace {

// Collects the bytes the scan skips unmatched.
class SkippedBytes final : public ScanListener {
  public:
    // Bytes are kept in scan order without their offsets, so a run of skipped bytes reads as one
    // string.
    void unmatchedByte(std::size_t, char byte) override { bytes.push_back(byte); }
    // A skipped at-rule adds nothing to `bytes`, which keeps it apart from bytes that no rule
    // matched.
    void atRuleSkipped(std::size_t, std::size_t) override {}
    std::string bytes;
};

// Character tokens print as themselves, named tokens as "NAME text".
std::string tokens(const char* text, ScanListener* listener = nullptr) {
    std::string out;
    for (const ScannedToken& token : scanTokens(text, listener)) {
        // The separator goes only between tokens, so a text that yields none gives the empty
        // string, which is what rows expecting "" check.
        if (!out.empty()) out += " | ";
        // Kinds below 256 are single characters and need no name; from 256 up the name tells apart
        // tokens with the same text. "p{" prints as "IDENT p | {".
        if (token.kind < 256)
            out += token.text;
        else
            out += std::string(tokenKindName(token.kind)) + " " + token.text;
    }
    return out;
}

// One table row: a NUL-terminated input and what it must give. `expected` is normally in the
// format of tokens(), but the listener test puts the skipped bytes there.
struct Case {
    const char* input;
    const char* expected;
};

void expectTokens(const Case* cases, std::size_t count) {
    // EXPECT_EQ does not stop at a mismatch, so one run reports every failing row with its index
    // and input.
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(tokens(cases[i].input), cases[i].expected)
            << "row " << i << ": input «" << cases[i].input << "»";
    }
}

// Bytes that match no rule vanish from these lists, so a short expectation can hide a skip:
// "a:hover" loses its colon and "} :" gives nothing at all. A name may start with a digit but then
// stops after three characters here: "1abc" splits into "1ab" and "c", and "#1234" leaves a lone
// "4" that matches nothing.
TEST(Scanner, SelectorsOutsideBlocks) {
    const Case cases[] = {
        {"p{color:red}", "IDENT p | { | IDENT color | : | IDENT red | }"},
        {"a:link", "IDENT a | LINK_PSCLASS :link"},
        {"a :link", "IDENT a | LEADING_LINK_PSCLASS :link"},
        {"A:LINK", "IDENT A | LINK_PSCLASS :LINK"},
        {"a:visited b:active c:before",
         "IDENT a | VISITED_PSCLASS :visited | IDENT b | ACTIVE_PSCLASS :active | "
         "IDENT c | BEFORE_PSCLASS :before"},
        {":visited :active :before",
         "LEADING_VISITED_PSCLASS :visited | LEADING_ACTIVE_PSCLASS :active | "
         "LEADING_BEFORE_PSCLASS :before"},
        {"p:first-line q :first-letter",
         "IDENT p | FIRST_LINE :first-line | IDENT q | FIRST_LETTER :first-letter"},
        {"p.note", "IDENT p | DOT_AFTER_IDENT . | IDENT note"},
        {"p .note", "IDENT p | DOT . | IDENT note"},
        {"a:hover", "IDENT a | IDENT hover"},
        {"#123", "# | IDENT 123"},
        {"#1234", "# | IDENT 123"},
        {"1abc", "IDENT 1ab | IDENT c"},
        {"--a _ab", "IDENT --a | IDENT _ab"},
        {"* ul, li;", "WILD * | IDENT ul | , | IDENT li | ;"},
        {"<!-- p -->", "COMMENT_OPEN <!-- | IDENT p | COMMENT_CLOSE -->"},
        {"a\\41 b", "IDENT a\\41 | IDENT b"},
        {"\xe9t\xe9", "IDENT \xe9t\xe9"},
        // an unmatched byte keeps the context: the dot still follows the identifier
        {"ul>.item", "IDENT ul | DOT_AFTER_IDENT . | IDENT item"},
        // a comment is transparent, a blank is not
        {"a/*x*/:link", "IDENT a | LINK_PSCLASS :link"},
        {"a /*x*/:link", "IDENT a | LEADING_LINK_PSCLASS :link"},
        {"} :", ""},
    };
    expectTokens(cases, std::size(cases));
}

// Only @import and @fontdef become tokens here. The other at-rules are dropped up to their ";" or
// the brace that closes their block, with nested braces counted and those inside closed strings
// ignored. The keyword must match as a whole word: "@imports x;" is skipped as unknown and
// scanning resumes at "p".
TEST(Scanner, AtRules) {
    const Case cases[] = {
        {"@import url(a.css);", "IMPORT_SYM @import | URL url(a.css) | ;"},
        {"@IMPORT 'b.css';", "IMPORT_SYM @IMPORT | STRING 'b.css' | ;"},
        {"@fontdef url(f.ttf);", "FONTDEF @fontdef | URL url(f.ttf) | ;"},
        {"@imports x; p", "IDENT p"},
        {"@charset 'x';", ""},
        {"@media print { p { color: red } } div { }", "IDENT div | { | }"},
        {"@media x { a { b: \"}}\" } c { } } d", "IDENT d"},
        {"@media x { a { b: '};' } } d", "IDENT d"},
        // a lone quote opens no string; the braces after it count
        {"@media x { a { b: \"\n } } d", "IDENT d"},
        // a stray closing brace ends the at-rule at once
        {"@x } d", "IDENT d"},
        // comments are not recognised while skipping: the brace inside counts
        {"@media x { /* } */ } d", "WILD * | IDENT d"},
    };
    expectTokens(cases, std::size(cases));
}

TEST(Scanner, Comments) {
    const Case cases[] = {
        {"/* a /* b */ c */", "IDENT c | WILD *"},
        {"/* x /*/ p { } */ q { }", "IDENT q | { | }"},
        {"p { color: /* x */ red }", "IDENT p | { | IDENT color | : | IDENT red | }"},
        {"p { font: /* x */ bold }", "IDENT p | { | FONT font | : | FONT_WEIGHT bold | }"},
        {"/***/ a /** x **/ b", "IDENT a | IDENT b"},
        {"a /* never closed", "IDENT a"},
        {"", ""},
        {" \t\r\n\f\v /* only */ ", ""},
    };
    expectTokens(cases, std::size(cases));
}

// A unit counts only when a byte follows it that is not a letter. "12pt;" and "12pt_ab" therefore
// give LENGTH 12pt, while "12ptz" and "12pt" at the end of input fall back to the three-character
// name "12p" and scan the rest anew. The same name rule makes 700 an IDENT, whereas the longer
// 1000 is a NUMBER.
TEST(Scanner, GenericValues) {
    // Compound tokens are all or nothing. "rgb(1,2)" lacks its third part and "url(a b)" has a
    // bare blank inside, so each breaks up into names, numbers and parentheses, which print as
    // IDENT. A colour takes three or six digits: "#abcd" gives "#abc" and then the name "d".
    // Between "!" and "important", blanks, tabs and newlines are accepted but a carriage return is
    // not.
    const Case cases[] = {
        {"{x:700 1.5 10 1000 -12}",
         "{ | IDENT x | : | IDENT 700 | NUMBER 1.5 | NUMBER 10 | NUMBER 1000 | IDENT -12 | }"},
        {"{x:-12pt +12pt 0 00 -.5}",
         "{ | IDENT x | : | LENGTH -12pt | + | LENGTH 12pt | LENGTH 0 | NUMBER 00 | NUMBER -.5 | }"},
        {"{x:12pt", "{ | IDENT x | : | IDENT 12p | IDENT t"},
        {"{x:12pt;", "{ | IDENT x | : | LENGTH 12pt | ;"},
        {"{x:12pt}", "{ | IDENT x | : | LENGTH 12pt | }"},
        {"{x:12pt_ab}", "{ | IDENT x | : | LENGTH 12pt | IDENT _ab | }"},
        {"{x:12ptz}", "{ | IDENT x | : | IDENT 12p | IDENT tz | }"},
        {"{x:12em 12ems 1em_ab}",
         "{ | IDENT x | : | EMS 12em | IDENT 12e | IDENT ms | EMS 1em | IDENT _ab | }"},
        // after ";" a property name is expected, where units do not exist
        {"{x:1;1em_ab}", "{ | IDENT x | : | NUMBER 1 | ; | IDENT 1em | IDENT _ab | }"},
        {"{x:2ex 3mm 4cm 5pc 6in 7PX 8%}",
         "{ | IDENT x | : | EXS 2ex | LENGTH 3mm | LENGTH 4cm | LENGTH 5pc | "
         "LENGTH 6in | LENGTH 7PX | PERCENTAGE 8% | }"},
        {"{x:1.;}", "{ | IDENT x | : | NUMBER 1 | ; | }"},
        {"{x:#abc #ABCDEF #abcd #ab}",
         "{ | IDENT x | : | HEXCOLOR #abc | HEXCOLOR #ABCDEF | HEXCOLOR #abc | IDENT d | "
         "# | IDENT ab | }"},
        {"{x:rgb( 10% , 20%, 30% )}", "{ | IDENT x | : | COLOR rgb( 10% , 20%, 30% ) | }"},
        {"{x:RGB(1,2,3)}", "{ | IDENT x | : | COLOR RGB(1,2,3) | }"},
        {"{x:rgb(1,2)}", "{ | IDENT x | : | IDENT rgb | IDENT ( | NUMBER 1 | , | NUMBER 2 | IDENT ) | }"},
        {"{x:url( \"a b.gif\" ) url(a.gif)}",
         "{ | IDENT x | : | URL url( \"a b.gif\" ) | URL url(a.gif) | }"},
        {"{x:url(a b)}", "{ | IDENT x | : | IDENT url | IDENT ( | IDENT a | IDENT b | IDENT ) | }"},
        {"{x:\"a'b\" 'c\"d' \"un", "{ | IDENT x | : | STRING \"a'b\" | STRING 'c\"d' | IDENT un"},
        // a tab or 0x7F ends the chance of a string; an escaped quote does not
        {"{x:\"a\tb\";y:'c\x7fg';z:\"e\\\"f\xa1\"}",
         "{ | IDENT x | : | IDENT a | IDENT b | ; | IDENT y | : | IDENT c | IDENT g | ; | "
         "IDENT z | : | STRING \"e\\\"f\xa1\" | }"},
        {"{x:url('a)b') url(a\\)b) url(a\\ b\\'c)}",
         "{ | IDENT x | : | URL url('a)b') | URL url(a\\)b) | URL url(a\\ b\\'c) | }"},
        {"{x:a ! important;y:b !IMPORTANT}",
         "{ | IDENT x | : | IDENT a | IMPORTANT_SYM ! important | ; | IDENT y | : | "
         "IDENT b | IMPORTANT_SYM !IMPORTANT | }"},
        {"{x:a !\rimportant}", "{ | IDENT x | : | IDENT a | IDENT important | }"},
        {"{x:a !\n\timportant}", "{ | IDENT x | : | IDENT a | IMPORTANT_SYM !\n\timportant | }"},
        {"{x:a/b,c+d:e-f}",
         "{ | IDENT x | : | IDENT a | / | IDENT b | , | IDENT c | + | IDENT d | : | IDENT e-f | }"},
    };
    expectTokens(cases, std::size(cases));
}

// A property keyword must cover the whole name: "fonts" stays an IDENT although it begins with
// "font", and "font-size" and "border-width" get kinds of their own. The property also selects how
// its value is read: "thin" is a plain IDENT after border-width but BORDER_WIDTH after border.
TEST(Scanner, PropertyNames) {
    const Case cases[] = {
        {"{font-size: Small}", "{ | FONT_SIZE_PROPERTY font-size | : | FONT_SIZE Small | }"},
        {"{fonts: x}", "{ | IDENT fonts | : | IDENT x | }"},
        {"{text-decoration: x}", "{ | IDENT text-decoration | : | IDENT x | }"},
        {"{text_decoration: x}", "{ | TEXT_DECO_PROPERTY text_decoration | : | IDENT x | }"},
        {"{border-width: thin; margin: 1pt; padding: 0}",
         "{ | BORDER_WIDTH_PROPERTY border-width | : | IDENT thin | ; | MARGIN_PROPERTY margin | : | LENGTH "
         "1pt | ; | "
         "PADDING_PROPERTY padding | : | LENGTH 0 | }"},
        {"{;#+,-/ x}", "{ | ; | # | + | , | - | / | IDENT x | }"},
    };
    expectTokens(cases, std::size(cases));
}

// The same word changes kind with the property: "none" is BG_IMAGE in background and LS_NONE in
// list-style. Within font, "/" switches to line-height reading for the next value, so "normal" is
// FONT_NORMAL before it and LINE_HEIGHT after it.
TEST(Scanner, PropertyContexts) {
    // These contexts accept less than the generic one and drop what they do not know. A bare 5 in
    // background disappears, and border has no strings, so 'x' leaves only the name. In font, 1000
    // splits into the weight 100 and the length 0. Matching restarts at the very next byte, which
    // is why "xdisc" loses its "x" and still yields "disc".
    const Case cases[] = {
        {"{background: transparent none repeat-x no-repeat fixed scroll top center url(x.gif) #fff 10% 5 "
         "red}",
         "{ | BACKGROUND background | : | BG_COLOR transparent | BG_IMAGE none | BG_REPEAT repeat-x | "
         "BG_REPEAT no-repeat | BG_ATTACHMENT fixed | BG_ATTACHMENT scroll | BG_POSITION top | BG_POSITION "
         "center | "
         "URL url(x.gif) | HEXCOLOR #fff | PERCENTAGE 10% | IDENT red | }"},
        {"{background: (}", "{ | BACKGROUND background | : | }"},
        {"{font: italic small-caps bolder 700 1000 normal large/normal 'A B', C}",
         "{ | FONT font | : | FONT_STYLE italic | FONT_VARIANT small-caps | FONT_WEIGHT bolder | FONT_WEIGHT "
         "700 | "
         "FONT_WEIGHT 100 | LENGTH 0 | FONT_NORMAL normal | FONT_SIZE large | / | LINE_HEIGHT normal | "
         "STRING 'A B' | , | IDENT C | }"},
        {"{font: 12pt/1.5 Arial}", "{ | FONT font | : | LENGTH 12pt | / | NUMBER 1.5 | IDENT Arial | }"},
        {"{font: 12pt/-2pt x;font:1/+0 y}",
         "{ | FONT font | : | LENGTH 12pt | / | LENGTH -2pt | IDENT x | ; | FONT font | "
         ": | / | + | NUMBER 0 | IDENT y | }"},
        {"{font-family: \"Times\", serif}",
         "{ | FONT_FAMILY font-family | : | STRING \"Times\" | , | IDENT serif | }"},
        {"{font-size: +2pt bold}",
         "{ | FONT_SIZE_PROPERTY font-size | : | + | LENGTH 2pt | FONT_WEIGHT bold | }"},
        {"{font-size: x 12}", "{ | FONT_SIZE_PROPERTY font-size | : | }"},
        {"{list-style: square inside url(a.gif) none lower-latin}",
         "{ | LIST_STYLE list-style | : | LS_TYPE square | LS_POSITION inside | URL url(a.gif) | LS_NONE "
         "none | }"},
        {"{list-style: xdisc}", "{ | LIST_STYLE list-style | : | LS_TYPE disc | }"},
        {"{border: 1px solid #000 thin medium rgb(1,2,3) 0 red 'x'}",
         "{ | BORDER border | : | LENGTH 1px | BORDER_STYLE solid | HEXCOLOR #000 | BORDER_WIDTH thin | "
         "BORDER_WIDTH medium | COLOR rgb(1,2,3) | LENGTH 0 | IDENT red | IDENT x | }"},
        // the value context lasts up to ";" or "}"
        {"{font: bold; x: bold}", "{ | FONT font | : | FONT_WEIGHT bold | ; | IDENT x | : | IDENT bold | }"},
        {"{font: bold} bold", "{ | FONT font | : | FONT_WEIGHT bold | } | IDENT bold"},
    };
    expectTokens(cases, std::size(cases));
}

// Every byte from 0x80 up is a character (in code page 1252: 0x80 the euro
// sign, 0x96/0x97 the dashes, 0x93/0x94 curly quotes, 0xA0 the no-break
// space): it starts and continues names, stands in strings and is escapable.
TEST(Scanner, BytesFrom0x80AreCharacters) {
    // A C++ hex escape takes in every hex digit that follows it, so a letter placed directly after
    // one must lie outside a to f: "a\x80g" works, but "a\x80b" would be read as a single, larger
    // escape.
    const Case cases[] = {
        {"a\x80g \x96x h\x97 \xa0", "IDENT a\x80g | IDENT \x96x | IDENT h\x97 | IDENT \xa0"},
        {"Heading\x96Two.note\x80", "IDENT Heading\x96Two | DOT_AFTER_IDENT . | IDENT note\x80"},
        {"a\\\x96 \\\x80", "IDENT a\\\x96 | IDENT \\\x80"},
        {"{font-family: a\x80g, \"\x93q\x94\"}",
         "{ | FONT_FAMILY font-family | : | IDENT a\x80g | , | STRING \"\x93q\x94\" | }"},
        // a dash in a string neither ends it nor opens one that swallows what follows
        {"{x:\"a\x97g\";y:'\xa0\\\x97\x9f';z:c}",
         "{ | IDENT x | : | STRING \"a\x97g\" | ; | IDENT y | : | STRING '\xa0\\\x97\x9f' | ; | "
         "IDENT z | : | IDENT c | }"},
        {"{x:url(\x93\x80.gif) 12pt\x96}",
         "{ | IDENT x | : | URL url(\x93\x80.gif) | LENGTH 12pt | IDENT \x96 | }"},
    };
    expectTokens(cases, std::size(cases));
}

// Blanks, comments and the contents of skipped at-rules are consumed without a report, so "p > q"
// reports just ">". The last row has a brace in a comment and a lone quote in an at-rule, and must
// report nothing.
TEST(Scanner, UnmatchedBytesReachOnlyTheListener) {
    const Case cases[] = {
        {"a:hover", ":"},
        {"#1234", "4"},
        {"p > q", ">"},
        {"} :", "}:"},
        {"{x:a !\rimportant}", "!"},
        {"{font:1/+0 y}", "1"},
        {"{list-style: lower-latin}", "lower-latin"},
        {"{x:\"un}", "\""},
        {"/* } */ @m { ' } x", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh listener for each row keeps the bytes of one input out of the next comparison.
        SkippedBytes skipped;
        // Called only for its effect on `skipped`; the token text is checked by the other tests.
        tokens(cases[i].input, &skipped);
        EXPECT_EQ(skipped.bytes, cases[i].expected) << "row " << i << ": input «" << cases[i].input << "»";
    }
}

// Counts the ends of input the scanner reports.
class EndCount final : public EndOfInputHook {
  public:
    // Counts every report, not just the first, so repeated requests at the end can be checked.
    void endOfInput() override { ++ends; }
    int ends = 0;
};

// The scanner reads the caller's text where it lies and never past its NUL:
// each text below ends on the last readable byte before a page without
// access, in the middle of what a longer rule was still looking for (a unit
// end, a string's or url's close, the rest of a keyword, a comment's end),
// so a read beyond the NUL faults. Every token's text lies inside the text,
// and the end repeats as often as it is asked for.
TEST(Scanner, ReadsTheTextInPlaceAndNeverPastItsNul) {
    // Each input stops before a longer rule can complete, and the expected tokens are the
    // fallback: "#abcd" gives a colour and a name, and an open comment or at-rule gives nothing
    // more.
    const Case cases[] = {
        {"{x:12pt", "{ | IDENT x | : | IDENT 12p | IDENT t"},
        {"{x:1.", "{ | IDENT x | : | NUMBER 1"},
        {"{x:-.5e", "{ | IDENT x | : | NUMBER -.5 | IDENT e"},
        {"{x:'ab\\", "{ | IDENT x | : | IDENT ab"},
        {"{x:url( a b", "{ | IDENT x | : | IDENT url | IDENT ( | IDENT a | IDENT b"},
        {"{x:rgb(1, 2", "{ | IDENT x | : | IDENT rgb | IDENT ( | NUMBER 1 | , | NUMBER 2"},
        {"{x:#abcd", "{ | IDENT x | : | HEXCOLOR #abc | IDENT d"},
        {"{x:a !  imp", "{ | IDENT x | : | IDENT a | IDENT imp"},
        {"{font:x/1e", "{ | FONT font | : | IDENT x | / | NUMBER 1 | IDENT e"},
        {"a:lin", "IDENT a | IDENT lin"},
        {"<!-", ""},
        {"a\\", "IDENT a"},
        {"/* x *", ""},
        {"@media { a", ""},
        {"@media 'x", ""},
    };
    // One past the last readable byte, given a page of 4096 bytes; each row must fit in that page
    // with its NUL.
    char* const readableEnd = static_cast<char*>(test::pageBeforeNoAccess()) + 4096;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Counts the NUL, so size - 1 is the offset of the NUL and the scanner's end position. For
        // "a:lin" the size is 6 and the end is at 5.
        const std::size_t size = std::strlen(cases[i].input) + 1;
        // Aligning the end rather than the start puts the NUL on the last readable byte for every
        // length. Leftovers of longer, earlier rows then lie only in front of the text, never
        // behind it.
        char* const text = readableEnd - size;
        std::memcpy(text, cases[i].input, size);
        EXPECT_EQ(tokens(text), cases[i].expected) << "row " << i << ": input «" << cases[i].input << "»";

        // The second scan drives the scanner directly, since offsets, context and end reports do
        // not show in the output of tokens(). `count` is declared first so that it outlives the
        // scanner that is given its address.
        EndCount count;
        Scanner scanner(&count);
        // Stops the test on failure, as the checks below mean nothing without an input.
        ASSERT_TRUE(scanner.setInput(text));
        while (scanner.nextToken() != 0) {
            // Compares addresses, not characters: a token copied elsewhere would fail even with
            // equal text.
            EXPECT_EQ(scanner.tokenText(), text + scanner.tokenStart()) << "row " << i;
            EXPECT_EQ(scanner.tokenEnd() - scanner.tokenStart(), scanner.tokenLength()) << "row " << i;
            EXPECT_LT(scanner.tokenStart(), size - 1) << "row " << i;
        }
        // The call that ended the loop reported the end once and these two report it again, which
        // makes the three counted below.
        EXPECT_EQ(scanner.nextToken(), 0) << "row " << i;
        EXPECT_EQ(scanner.nextToken(), 0) << "row " << i;
        EXPECT_EQ(count.ends, 3) << "row " << i;
        // The end token is empty and sits on the NUL, and asking for it again does not move it.
        EXPECT_EQ(scanner.tokenStart(), size - 1) << "row " << i;
        EXPECT_EQ(scanner.tokenLength(), 0u) << "row " << i;
        // The end resets the context even when the input stopped inside a block or value, as
        // "{x:12pt" does.
        EXPECT_EQ(scanner.context(), ScanContext::TopLevel) << "row " << i;
    }
}

}  // namespace
}  // namespace cssfilter
