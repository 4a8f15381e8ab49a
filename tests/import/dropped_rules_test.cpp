// Rules that error recovery drops, through the import entry point: the style
// block of each sheet must be the one of the same sheet without the dropped
// text, so no record receives a dropped rule's colours, fonts, margins or
// display kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/exports.h"
#include "inspect/style_block_dump.h"

namespace cssfilter {
namespace {

// The dump of the style block imported from `css`, or the result code.
std::string importedDump(const std::string& css) {
    HGLOBAL cell = nullptr;
    const int code = VN_Ex_Import(0, 0, css.c_str(), &cell, 0, 0);
    if (code != 0 || cell == nullptr) return "result " + std::to_string(code);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(cell));
    const std::vector<std::uint8_t> block(bytes, bytes + GlobalSize(cell));
    GlobalUnlock(cell);
    GlobalFree(cell);
    return dumpStyleBlock(block.data(), block.size());
}

TEST(DroppedRules, RecordsAreThoseOfTheSheetWithoutThem) {
    struct Case {
        const char* sheet;
        const char* withoutDropped;
    };
    const Case cases[] = {
        // between two good rules
        {"a { color: blue } p { color: red; display: none; font: ; } b { margin: 0 }",
         "a { color: blue } b { margin: 0 }"},
        // the error at the closing brace, the next rule right after it
        {"p { font-family: Courier; font: bold } q { font-size: 12pt }", "q { font-size: 12pt }"},
        // several in a row
        {"h1 { color: red; margin: 1pt auto } h2 { display: list-item; border-width: thin }"
         " h3 { text-align: center; z: 1 : } h4 { font-style: italic }",
         "h4 { font-style: italic }"},
        // shorthands broken after their first longhands
        {"p { margin: 1pt 2pt auto } q { color: green }", "q { color: green }"},
        {"p { font: italic bold; } q { color: green }", "q { color: green }"},
        {"p { border-width: 1px 2px 3px 4px 5px } q { color: green }", "q { color: green }"},
        // "!important" where the grammar does not take it
        {"p { margin: 1pt !important } q { color: green }", "q { color: green }"},
        {"p { font: bold 12pt Arial !important } q { color: green }", "q { color: green }"},
        {"p { color: red; text_decoration: underline !important } q { font-weight: bold }",
         "q { font-weight: bold }"},
        // broken in the selectors: the block is read as the rule "note"
        {"#main.note { color: red } q { color: green }", "note { color: red } q { color: green }"},
        // cut off by the end of the input
        {"q { color: green } p { color: red; margin: 1pt ", "q { color: green }"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(importedDump(cases[i].sheet), importedDump(cases[i].withoutDropped))
            << "row " << i << ": «" << cases[i].sheet << "»";
    }
}

}  // namespace
}  // namespace cssfilter
