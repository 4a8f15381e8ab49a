// Style kind and paragraph formatting: each case is the declarations of one
// style "s" and the record it must produce, as a dump.
#include <gtest/gtest.h>

#include <string>

#include "import_fixture.h"

namespace cssfilter::test {
namespace {

// The cases are text files of declarations and expected dumps (cases/).
TEST(Classification, DisplayTable) {
    runCaseFile("classification_display.cases");
}

TEST(Classification, BoxTestWithoutDisplay) {
    runCaseFile("classification_box_test.cases");
}

TEST(Classification, StyleWithoutPropertiesKeepsStartValues) {
    // Built by hand because runRows converts only the style "s", and the second check needs a name
    // that no rule has. A rule without declarations and a missing rule both leave the record as it
    // was started.
    SheetBuilder builder;
    builder.rule({"s"}, {});
    EXPECT_EQ(convertedDump(builder.sheet(), "s", true),
              "\"s\" kind 0, size 278, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x80000000\n");
    // Nine characters give a name size of 2 * (9 + 1) = 20, so the record is 274 + 20 = 294 bytes.
    EXPECT_EQ(convertedDump(builder.sheet(), "unmatched", true),
              "\"unmatched\" kind 0, size 294, nameSize 20\ncharMask 0x100\nparaMask 0x00000\nbackColor "
              "0x80000000\n");
}

TEST(ParagraphFormat, AlignmentKeepTogetherAndLineHeight) {
    runCaseFile("alignment_line_height.cases");
}

TEST(ParagraphFormat, FirstLineIndentWidthAndWhiteSpace) {
    runCaseFile("indent_width_white_space.cases");
}

TEST(ParagraphFormat, MarginsOutsideBoxMode) {
    runCaseFile("margins.cases");
}

TEST(ParagraphFormat, MarginsInBoxMode) {
    runCaseFile("margins_box_mode.cases");
}

TEST(ListFormat, TypesBulletsAndSeparator) {
    runCaseFile("lists.cases");
}

}  // namespace
}  // namespace cssfilter::test
