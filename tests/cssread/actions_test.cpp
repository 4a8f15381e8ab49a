// What the parse actions build: each input parsed alone into an empty style
// sheet, compared as its printable dump.
#include <gtest/gtest.h>

#include <string>

#include "cssread/style_sheet_parser.h"
#include "inspect/sheet_dump.h"

namespace cssfilter {
namespace {

struct Case {
    const char* input;
    const char* dump;
};

void expectDumps(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        StyleSheet sheet;
        EXPECT_EQ(parseStyleSheet(cases[i].input, sheet), 0) << "row " << i;
        EXPECT_EQ(dumpStyleSheet(sheet), cases[i].dump)
            << "row " << i << ": input «" << cases[i].input << "»";
    }
}

TEST(ParseActions, Selectors) {
    const Case cases[] = {
        {"p { color: red; font-weight: bold }",
         "rule\n  selector simple: p\n  declaration 24 color: red\n  declaration 39 font-weight: bold\n"},
        {"P { COLOR: RED }", "rule\n  selector simple: P\n  declaration 24 color: RED\n"},
        {"p.note { }", "rule\n  selector class: p.note\n"},
        {".note { }", "rule\n  selector class: .note\n"},
        {"p.note:link, .note:link, a:link, :link, #main, *, ul li, p:first-line { x: y }",
         "rule\n  selector simple: pnote\n  selector simple: note:link\n  selector simple: a:link\n"
         "  selector simple: :link\n  selector simple: #main\n  selector universal: *\n"
         "  selector contextual: ul li\n  selector simple: p\n  declaration 0: y\n"},
        {"a:hover { color: red }", "rule\n  selector contextual: a hover\n  declaration 24 color: red\n"},
        {"div ul li.x:first-letter, A:VISITED { }",
         "rule\n  selector contextual: div ul li.x\n  selector simple: A:VISITED\n"},
        {"ul>.item { }", "rule\n  selector class: ul.item\n"},
        {"<!-- p { color: red } -->", "rule\n  selector simple: p\n  declaration 24 color: red\n"},
    };
    expectDumps(cases, std::size(cases));
}

TEST(ParseActions, GenericDeclarations) {
    const Case cases[] = {
        // a bare number adds nothing; a three-digit number is an identifier
        {"p { line-height: 1.5; font-weight: 700; color: red !important; text_decoration: underline }",
         "rule\n  selector simple: p\n  declaration 39 font-weight: 700\n  declaration 24 color: red\n"
         "  declaration 0: underline\n"},
        // only the first term counts; a separate sign makes the value null
        {"p { font-family: \"Times New Roman\", serif; margin-top: +2pt; z-index: 10; text-indent: -1em 2em "
         "}",
         "rule\n  selector simple: p\n  declaration 33 font-family: Times New Roman\n  declaration 77 "
         "text-indent: -1em\n"},
        {"p { color: #ABC; background-color: rgb(1,2,3); x-y: url(a.gif); width: 0; border-top: 'a' }",
         "rule\n  selector simple: p\n  declaration 24 color: #ABC\n  declaration 2 background-color: "
         "rgb(1,2,3)\n"
         "  declaration 0: url(a.gif)\n  declaration 86 width: 0\n  declaration 93 border-top: a\n"},
        {"p { font-size: +2pt; margin: -1pt +2pt }",
         "rule\n  selector simple: p\n  declaration 34 font-size: 2pt\n  declaration 47 margin-top: -1pt\n"},
        {"p { font-size: Small; font-family: Arial, serif }",
         "rule\n  selector simple: p\n  declaration 34 font-size: Small\n  declaration 33 font-family: "
         "Arial\n"},
    };
    expectDumps(cases, std::size(cases));
}

TEST(ParseActions, Shorthands) {
    const Case cases[] = {
        {"em, strong { margin: 1pt 2pt 3pt 4pt; padding: 5pt }",
         "rule\n  selector simple: em\n  selector simple: strong\n  declaration 47 margin-top: 1pt\n"
         "  declaration 50 margin-left: 2pt\n  declaration 48 margin-right: 3pt\n  declaration 49 "
         "margin-bottom: 4pt\n"
         "  declaration 61 padding-top: 5pt\n"},
        {"p { padding: 1pt 2pt 3pt 4pt; border-width: 0 1px 2px 3px }",
         "rule\n  selector simple: p\n  declaration 61 padding-top: 1pt\n  declaration 64 padding-left: 2pt\n"
         "  declaration 62 padding-right: 3pt\n  declaration 63 padding-bottom: 4pt\n"
         "  declaration 16 border-top-width: 0\n  declaration 19 border-left-width: 1px\n"
         "  declaration 17 border-right-width: 2px\n  declaration 18 border-bottom-width: 3px\n"},
        {"p { font: italic small-caps bolder large/normal 'A B', C }",
         "rule\n  selector simple: p\n  declaration 37 font-style: italic\n  declaration 38 font-variant: "
         "small-caps\n"
         "  declaration 39 font-weight: bolder\n  declaration 34 font-size: large\n  declaration 33 "
         "font-family: A B\n"},
        {"p { font: bold 12pt/14pt Arial, serif }",
         "rule\n  selector simple: p\n  declaration 39 font-weight: bold\n  declaration 34 font-size: 12pt\n"
         "  declaration 43 line-height: 14pt\n  declaration 33 font-family: Arial\n"},
        {"p { font: normal 10pt/1.2 x }",
         "rule\n  selector simple: p\n  declaration 34 font-size: 10pt\n  declaration 33 font-family: x\n"},
        // a line height with a separate sign adds nothing; a percentage is kept
        {"p { font: 12pt/+2pt x; font: 9pt/150% y }",
         "rule\n  selector simple: p\n  declaration 34 font-size: 12pt\n  declaration 33 font-family: x\n"
         "  declaration 34 font-size: 9pt\n  declaration 43 line-height: 150%\n  declaration 33 font-family: "
         "y\n"},
        {"p { background: url(x.gif) no-repeat #fff top }",
         "rule\n  selector simple: p\n  declaration 3 background-image: url(x.gif)\n"
         "  declaration 5 background-repeat: no-repeat\n  declaration 2 background-color: #fff\n"},
        {"p { background: transparent none repeat-x scroll 10% 20% }",
         "rule\n  selector simple: p\n  declaration 2 background-color: transparent\n"
         "  declaration 3 background-image: none\n  declaration 5 background-repeat: repeat-x\n"
         "  declaration 1 background-attachment: scroll\n  declaration 4 background-position: 10%\n"},
        {"p { background: center left red fixed }",
         "rule\n  selector simple: p\n  declaration 1 background-attachment: fixed\n"},
        {"p { border: 1px solid #000 }",
         "rule\n  selector simple: p\n  declaration 16 border-top-width: 1px\n  declaration 92 border-style: "
         "solid\n"
         "  declaration 91 border-color: #000\n"},
        {"p { border: thick red rgb(1,2,3) }",
         "rule\n  selector simple: p\n  declaration 16 border-top-width: thick\n"
         "  declaration 91 border-color: rgb(1,2,3)\n"},
        // width keywords are identifiers after "border-width": the rule is dropped
        {"p { border-width: thin } q { }", "rule\n  selector simple: q\n"},
        {"p { list-style: square inside }",
         "rule\n  selector simple: p\n  declaration 46 list-style-type: square\n"
         "  declaration 45 list-style-position: inside\n"},
        {"p { list-style: none url(a.gif) lower-latin }",
         "rule\n  selector simple: p\n  declaration 44 list-style-image: none\n"
         "  declaration 44 list-style-image: url(a.gif)\n"},
    };
    expectDumps(cases, std::size(cases));
}

TEST(ParseActions, AtRules) {
    const Case cases[] = {
        {"@import url(a.css); @import 'b.css'; @fontdef url(f.ttf); p {}",
         "import url(a.css)\nimport 'b.css'\nfont-definition url(f.ttf)\nrule\n  selector simple: p\n"},
        {"@media print { p { color: red } } div { color: blue }",
         "rule\n  selector simple: div\n  declaration 24 color: blue\n"},
        {"@import url(a.css)", ""},
        {"@font-face { src: url(\"a;b}.ttf\") } p { }", "rule\n  selector simple: p\n"},
    };
    expectDumps(cases, std::size(cases));
}

TEST(ParseActions, ErrorRecovery) {
    const Case cases[] = {
        {"#main.note { color: red }", "rule\n  selector simple: note\n  declaration 24 color: red\n"},
        // the declaration after the dropped "{" is read as selectors and dropped too
        {"p, { color: red } q { }", "rule\n  selector simple: q\n"},
        {"; } p { }", "rule\n  selector simple: p\n"},
        {"p { color: red : blue } q { }", "rule\n  selector simple: q\n"},
        // pending declarations at the end of the input are dropped
        {"p { color: red", ""},
        {"p { font-size: 12pt", ""},
        {"p { margin: 1pt", ""},
        {" \t\n", ""},
    };
    expectDumps(cases, std::size(cases));
}

// A rule that error recovery drops takes every declaration already made for
// it along (longhands of a shorthand broken later included); the rules
// around it keep exactly their own.
TEST(ParseActions, DroppedRulesTakeTheirDeclarationsAlong) {
    const Case cases[] = {
        {"a { color: blue } p { color: red; font: ; } b { margin: 0 }",
         "rule\n  selector simple: a\n  declaration 24 color: blue\n"
         "rule\n  selector simple: b\n  declaration 47 margin-top: 0\n"},
        // the error is found at the closing brace; the next rule starts right after it
        {"p { color: red; font: bold } q { x: y }", "rule\n  selector simple: q\n  declaration 0: y\n"},
        // several broken rules in a row
        {"p { color: red; margin: 1pt auto } q { font-weight: bold; border-width: thin }"
         " r { x: y; z: 1 : } s { color: green }",
         "rule\n  selector simple: s\n  declaration 24 color: green\n"},
        // shorthands broken after some of their longhands were added
        {"p { margin: 1pt 2pt auto } q { }", "rule\n  selector simple: q\n"},
        {"p { font: italic bold; } q { }", "rule\n  selector simple: q\n"},
        {"p { border-width: 1px 2px 3px 4px 5px } q { }", "rule\n  selector simple: q\n"},
        {"p { background: url(a.gif) #fff 1% 2% 3% } q { }", "rule\n  selector simple: q\n"},
        // "!important" is not part of the text_decoration, font, margin, padding
        // or border-width forms: it breaks the rule off
        {"p { color: red; text_decoration: u !important } q { }", "rule\n  selector simple: q\n"},
        {"p { margin: 1pt !important } q { }", "rule\n  selector simple: q\n"},
        {"p { font: bold 12pt Arial !important; color: red } q { }", "rule\n  selector simple: q\n"},
        {"p { padding: 1pt 2pt !important } q { }", "rule\n  selector simple: q\n"},
        // an error in the selectors: the block after it belongs to the rule
        // the recovery reads, which keeps it
        {"a { color: blue } #main.note { color: red } b { }",
         "rule\n  selector simple: a\n  declaration 24 color: blue\n"
         "rule\n  selector simple: note\n  declaration 24 color: red\n"
         "rule\n  selector simple: b\n"},
        // a rule broken in its block after one broken in its selectors
        {"p, { color: red } q { margin: 1pt; font: } r { }", "rule\n  selector simple: r\n"},
        // the end of the input cuts a rule off
        {"a { } p { color: red; margin: 1pt", "rule\n  selector simple: a\n"},
    };
    expectDumps(cases, std::size(cases));
}

TEST(ParseActions, EmptyTextIsRefused) {
    StyleSheet sheet;
    EXPECT_EQ(parseStyleSheet("", sheet), -1);
    EXPECT_EQ(parseStyleSheet(nullptr, sheet), -1);
    EXPECT_EQ(dumpStyleSheet(sheet), "");
}

// Each parse starts with nothing pending, whatever the previous one left.
TEST(ParseActions, NothingCarriesOverBetweenParses) {
    const char* firsts[] = {"p { color: red", "p { font-size: 12pt", "p { margin: 1pt", "p { x: y; @"};
    for (std::size_t i = 0; i < std::size(firsts); ++i) {
        StyleSheet first;
        parseStyleSheet(firsts[i], first);
        StyleSheet second;
        EXPECT_EQ(parseStyleSheet("q { }", second), 0) << "row " << i;
        EXPECT_EQ(dumpStyleSheet(second), "rule\n  selector simple: q\n") << "row " << i;
    }
}

}  // namespace
}  // namespace cssfilter
