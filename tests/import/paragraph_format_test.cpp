// Style kind and paragraph formatting: each row is the declarations of one
// style "s" and the record it must produce, as a dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"

namespace cssfilter::test {
namespace {

// "orphans" is converted by nothing, so these rows show the classification alone.
std::string stopped(int code, const char* name) {
    // The size is the 278 bytes of a bare record for "s" plus one block of 20: 298. The kind stays
    // 0 and backColor keeps the start value 0x80000000, because the conversion ends after writing
    // the display block.
    return "\"s\" kind 0, size 298, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x80000000\n"
           "block 1 display (20) args " +
           std::to_string(code) + " 0 0 " + name + "\n";
}

std::string flowing(int kind, int code, const char* name) {
    // The size is again 278 + 20, but here the conversion goes on after the display block. That
    // shows in backColor, which has moved from the start value to 0x50000000. The kind is 1 for
    // block and list-item and 2 for inline.
    return "\"s\" kind " + std::to_string(kind) +
           ", size 298, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x50000000\n"
           "block 1 display (20) args " +
           std::to_string(code) + " 0 0 " + name + "\n";
}

// A table-like style with no other property: default payload and the
// all-sides margin block with -1; its background stays "none".
std::string boxed(int code, const char* name, const char* valign = "0") {
    // Two blocks follow the bare record: 278 + 52 + 24 = 354. The value 0x50000000 that other
    // styles get in backColor appears inside the display block instead. The margin block is
    // expected even though no margin is declared. The first literal is wrapped in a string because
    // two plain literals can't be joined with +.
    return std::string(
               "\"s\" kind 1, size 354, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor "
               "0x80000000\n") +
           "block 1 display (52) args " + std::to_string(code) + " 0 0 " + name +
           " border 0 0 0 0 padding 30 0 30 0 background 0x50000000 valign " + valign +
           " mask 0x200\nblock 3 margin-all (24) args 4 3 0 payload -1\n";
}

// No display block is written, so the size is the 274 bytes of the fixed part plus 4 for the name
// "s". The charMask bit 0x100 comes from the start record, not from a declaration.
const std::string kPlainParagraph =
    "\"s\" kind 1, size 278, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x50000000\n";

// An unlisted word such as flex gives the same record as no display at all, while inherit and bold
// end the conversion with kind 0. In the bold row the declared color therefore leaves no field in
// the dump. Only four of the table displays make a box; the group, column and caption ones stop
// after their block.
TEST(Classification, DisplayTable) {
    // The header line is compared too, since the kind and the record size appear nowhere else in
    // the dump.
    runRows(
        {
            {{{"orphans", "2"}}, kPlainParagraph},
            {{{"display", "flex"}, {"orphans", "2"}}, kPlainParagraph},
            {{{"display", "inline"}, {"orphans", "2"}}, flowing(2, 6, "inline")},
            {{{"display", "block"}, {"orphans", "2"}}, flowing(1, 7, "block")},
            {{{"display", "list-item"}, {"orphans", "2"}}, flowing(1, 23, "list-item")},
            {{{"display", "none"}, {"orphans", "2"}}, stopped(21, "none")},
            {{{"display", "hidden"}, {"orphans", "2"}}, stopped(22, "hidden")},
            {{{"display", "run-in"}, {"orphans", "2"}}, stopped(8, "run-in")},
            {{{"display", "compact"}, {"orphans", "2"}}, stopped(9, "compact")},
            {{{"display", "marker"}, {"orphans", "2"}}, stopped(10, "marker")},
            {{{"display", "table-row-group"}, {"orphans", "2"}}, stopped(13, "table-row-group")},
            {{{"display", "table-header-group"}, {"orphans", "2"}}, stopped(14, "table-header-group")},
            {{{"display", "table-footer-group"}, {"orphans", "2"}}, stopped(15, "table-footer-group")},
            {{{"display", "table-column-group"}, {"orphans", "2"}}, stopped(17, "table-column-group")},
            {{{"display", "table-column"}, {"orphans", "2"}}, stopped(18, "table-column")},
            {{{"display", "table-caption"}, {"orphans", "2"}}, stopped(20, "table-caption")},
            {{{"display", "table"}, {"orphans", "2"}}, boxed(11, "table")},
            {{{"display", "inline-table"}, {"orphans", "2"}}, boxed(12, "inline-table")},
            {{{"display", "table-row"}, {"orphans", "2"}}, boxed(16, "table-row")},
            {{{"display", "table-cell"}, {"orphans", "2"}}, boxed(19, "table-cell")},
            // Any other keyword stops without a block.
            {{{"display", "inherit"}, {"orphans", "2"}},
             "\"s\" kind 0, size 278, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x80000000\n"},
            {{{"display", "bold"}, {"color", "red"}},
             "\"s\" kind 0, size 278, nameSize 4\ncharMask 0x100\nparaMask 0x00000\nbackColor 0x80000000\n"},
        },
        true);
}

// The value decides, not the property alone: padding-left makes a table-cell box with inherit and
// a paragraph with 10pt. Such a box gets the same display block, code 19, as a declared
// table-cell. The keyword middle is stored as valign 1, while baseline gives the default 0.
TEST(Classification, BoxTestWithoutDisplay) {
    runRows(
        {
            {{{"vertical-align", "middle"}}, boxed(19, "table-cell", "1")},
            {{{"vertical-align", "baseline"}}, boxed(19, "table-cell")},
            // A keyword as the first term of a one-side border makes a box
            // (its width reads as 0: given, no line).
            {{{"border-top", "solid"}}, boxed(19, "table-cell")},
            {{{"padding-left", "inherit"}}, boxed(19, "table-cell")},
            // Lengths are no keywords: an ordinary paragraph style.
            {{{"padding-left", "10pt"}}, kPlainParagraph},
            {{{"vertical-align", "10%"}}, kPlainParagraph},
            // The box test is not consulted when display is given.
            {{{"display", "block"}, {"vertical-align", "middle"}}, flowing(1, 7, "block")},
        },
        true);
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

// Shared by the paragraph rows below, none of which declares a background. It ends with a line
// break so that field lines can follow directly, and being a string it lets + join the literals
// around it.
const std::string kBack = "backColor 0x50000000\n";

// Alignment and keep-together share paraFlags and the mask bit 0x00001. Right is 0x4000, center
// 0x8000 and justify 0xc000, while avoid adds 0x0001, so center with avoid gives 0x8001. Left
// alignment and page-break-inside always set neither a flag nor the mask bit.
TEST(ParagraphFormat, AlignmentKeepTogetherAndLineHeight) {
    // Absolute line heights are stored in twips, 20 to the point: 12pt gives exact 240. In the em
    // row 1.5 is cut to 1 and then becomes 100%. A zero still counts as given and sets mask bit
    // 0x00040, whereas a bare number or an unsuitable keyword leaves the field unset.
    runRows({
        {{{"text-align", "left"}}, "charMask 0x100\nparaMask 0x00000\n" + kBack},
        {{{"text-align", "-konq-center"}}, "charMask 0x100\nparaMask 0x00000\n" + kBack},
        {{{"text-align", "center"}, {"page-break-inside", "avoid"}},
         "charMask 0x100\nparaMask 0x00001\n" + kBack + "paraFlags 0x8001\n"},
        {{{"text-align", "right"}}, "charMask 0x100\nparaMask 0x00001\n" + kBack + "paraFlags 0x4000\n"},
        {{{"text-align", "justify"}, {"page-break-inside", "always"}},
         "charMask 0x100\nparaMask 0x00001\n" + kBack + "paraFlags 0xc000\n"},
        {{{"page-break-inside", "avoid"}},
         "charMask 0x100\nparaMask 0x00001\n" + kBack + "paraFlags 0x0001\n"},
        {{{"page-break-inside", "always"}}, "charMask 0x100\nparaMask 0x00000\n" + kBack},
        {{{"line-height", "NORMAL"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing 100%\n"},
        {{{"line-height", "12pt"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing exact 240\n"},
        {{{"line-height", "150%"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing 150%\n"},
        // Truncated before scaling, as for font sizes.
        {{{"line-height", "1.5em"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing 100%\n"},
        {{{"line-height", "1.5"}}, "charMask 0x100\nparaMask 0x00000\n" + kBack},
        {{{"line-height", "large"}}, "charMask 0x100\nparaMask 0x00000\n" + kBack},
        {{{"line-height", "0pt"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing exact 0\n"},
        {{{"line-height", "0%"}}, "charMask 0x100\nparaMask 0x00040\n" + kBack + "lineSpacing 0%\n"},
    });
}

// An absolute indent goes into a field with mask bit 0x00008, so -12pt gives -240; a relative one
// goes into a block and leaves the mask alone. Width is written as a block in both cases, with
// first argument 5 for relative and 4 for absolute values.
TEST(ParagraphFormat, FirstLineIndentWidthAndWhiteSpace) {
    // Also the start of the rows that expect a block, because these blocks set no mask bit.
    const std::string none = "charMask 0x100\nparaMask 0x00000\n" + kBack;
    // A negative indent is kept but a negative width is dropped. The overflow rows rest on the
    // same rule: 2000000in is 2,880,000,000 twips, above the signed 32-bit limit of 2,147,483,647,
    // so it turns negative and nothing is written. Unlike text-indent, width cuts 2.9em to 2
    // without scaling.
    runRows({
        // Scaled before truncating here: 1.5em gives 150.
        {{{"text-indent", "1.5em"}}, none + "block 12 first-indent (24) args 5 3 0 payload 150\n"},
        {{{"text-indent", "10%"}}, none + "block 12 first-indent (24) args 5 3 0 payload 10\n"},
        {{{"text-indent", "-12pt"}}, "charMask 0x100\nparaMask 0x00008\n" + kBack + "firstIndent -240\n"},
        {{{"text-indent", "0pt"}}, "charMask 0x100\nparaMask 0x00008\n" + kBack + "firstIndent 0\n"},
        {{{"text-indent", "auto"}}, none},
        {{{"width", "50%"}}, none + "block 9 width (24) args 5 3 0 payload 50\n"},
        {{{"width", "2.9em"}}, none + "block 9 width (24) args 5 3 0 payload 2\n"},
        {{{"width", "3in"}}, none + "block 9 width (24) args 4 3 0 payload 4320\n"},
        {{{"width", "0px"}}, none + "block 9 width (24) args 4 3 0 payload 0\n"},
        {{{"width", "-5pt"}}, none},
        // The payload is 32 bits: a number beyond that is negative there.
        {{{"width", "2000000in"}}, none},
        {{{"width", "3000000000%"}}, none},
        {{{"width", "auto"}}, none},
        {{{"white-space", "normal"}}, none + "block 8 white-space (20) args 25 0 0 normal\n"},
        {{{"white-space", "pre"}}, none + "block 8 white-space (20) args 26 0 0 pre\n"},
        {{{"white-space", "nowrap"}}, none + "block 8 white-space (20) args 27 0 0 nowrap\n"},
        {{{"white-space", "pre-wrap"}}, none},
    });
}

// Each absolute margin sets its own field and mask bit: left 0x02, right 0x04, top 0x10 and bottom
// 0x20, together 0x36. Unless all four sides are equal, each of them also gets a block. Blocks
// come out in the order left, top, right, bottom, whatever the order of the declarations.
TEST(ParagraphFormat, MarginsOutsideBoxMode) {
    // Relative margins leave neither field nor block, so a top of 1em beside three sides of 10pt
    // breaks the equality and the three get their blocks. Zero is a given value and is written
    // like any other. 1cm is 566.9 twips, cut to 566.
    runRows({
        // Four equal sides: the fields only, no block.
        {{{"margin-top", "10pt"},
          {"margin-right", "10pt"},
          {"margin-bottom", "10pt"},
          {"margin-left", "10pt"}},
         "charMask 0x100\nparaMask 0x00036\n" + kBack +
             "leftIndent 200\nrightIndent 200\nspaceBefore 200\nspaceAfter 200\n"},
        {{{"margin-top", "10pt"}},
         "charMask 0x100\nparaMask 0x00010\n" + kBack +
             "spaceBefore 200\nblock 5 margin-top (24) args 4 3 0 payload 200\n"},
        {{{"margin-left", "10pt"}},
         "charMask 0x100\nparaMask 0x00002\n" + kBack +
             "leftIndent 200\nblock 4 margin-left (24) args 4 3 0 payload 200\n"},
        {{{"margin-left", "10pt"},
          {"margin-right", "10pt"},
          {"margin-bottom", "10pt"},
          {"margin-top", "1em"}},
         "charMask 0x100\nparaMask 0x00026\n" + kBack +
             "leftIndent 200\nrightIndent 200\nspaceAfter 200\n"
             "block 4 margin-left (24) args 4 3 0 payload 200\n"
             "block 6 margin-right (24) args 4 3 0 payload 200\n"
             "block 7 margin-bottom (24) args 4 3 0 payload 200\n"},
        // Later declarations override earlier ones side by side.
        {{{"margin-left", "10pt"}, {"margin-bottom", "1cm"}, {"margin-left", "5pt"}},
         "charMask 0x100\nparaMask 0x00022\n" + kBack +
             "leftIndent 100\nspaceAfter 566\n"
             "block 4 margin-left (24) args 4 3 0 payload 100\n"
             "block 7 margin-bottom (24) args 4 3 0 payload 566\n"},
        {{{"margin-left", "0pt"}},
         "charMask 0x100\nparaMask 0x00002\n" + kBack +
             "leftIndent 0\nblock 4 margin-left (24) args 4 3 0 payload 0\n"},
        {{{"margin-top", "1em"}, {"margin-right", "1em"}, {"margin-bottom", "1em"}, {"margin-left", "1em"}},
         "charMask 0x100\nparaMask 0x00000\n" + kBack},
        // 2,880,000,000 twips is negative in the 32-bit payload: neither block nor field.
        {{{"margin-left", "2000000in"}, {"margin-top", "1pt"}},
         "charMask 0x100\nparaMask 0x00010\n" + kBack +
             "spaceBefore 20\nblock 5 margin-top (24) args 4 3 0 payload 20\n"},
    });
}

// The fields are filled as for paragraphs, but four equal sides now yield one margin-all block
// with the shared value. A single side gets its own block and no margin-all. With no margins at
// all, the margin-all block holds -1, as the classification rows show.
TEST(ParagraphFormat, MarginsInBoxMode) {
    // Fits only the row with four margins, since the mask and the four fields are part of it. The
    // other row spells out its own text.
    const std::string head =
        "charMask 0x100\nparaMask 0x00036\nbackColor 0x80000000\nleftIndent 200\nrightIndent 200\n"
        "spaceBefore 200\nspaceAfter 200\n"
        "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background 0x50000000 "
        "valign 0 mask 0x200\n";
    runRows({
        {{{"display", "table-cell"},
          {"margin-top", "10pt"},
          {"margin-right", "10pt"},
          {"margin-bottom", "10pt"},
          {"margin-left", "10pt"}},
         head + "block 3 margin-all (24) args 4 3 0 payload 200\n"},
        {{{"display", "table-cell"}, {"margin-top", "10pt"}},
         "charMask 0x100\nparaMask 0x00010\nbackColor 0x80000000\nspaceBefore 200\n"
         "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background 0x50000000 "
         "valign 0 mask 0x200\nblock 5 margin-top (24) args 4 3 0 payload 200\n"},
    });
}

TEST(ListFormat, TypesBulletsAndSeparator) {
    // Four mask bits for the four fields a bullet prints: type, separator, listAux5 and
    // bulletChar. The bits 0x48800 are shared with numbered lists.
    const std::string bulleted = "charMask 0x100\nparaMask 0x58800\n" + kBack + "listType 2\n";
    const std::string numberedMask = "charMask 0x100\nparaMask 0xc9800\n" + kBack;
    // Numbered lists differ only in type and separator; the other three fields are constant. The
    // separator is 9 for the position outside, and 32 for inside or when no position is given.
    auto numbered = [&](int type, int separator) {
        return numberedMask + "listType " + std::to_string(type) + "\nlistAux1 1\nlistSeparator " +
               std::to_string(separator) + "\nlistAux3 1\nlistAux5 32\n";
    };
    const std::string none = "charMask 0x100\nparaMask 0x00000\n" + kBack;
    // Unsupported types such as hebrew, and inherit, fall back to the decimal type 3. Type none,
    // or a position without a type, makes no list at all. The capital in "Disc" leaves it
    // unmatched, although line-height accepts "NORMAL".
    runRows({
        {{{"list-style-type", "disc"}, {"list-style-position", "outside"}},
         bulleted + "listSeparator 9\nlistAux5 0\nbulletChar 0xb7\n"},
        {{{"list-style-type", "circle"}, {"list-style-position", "inside"}},
         bulleted + "listSeparator 32\nlistAux5 0\nbulletChar 0x6f\n"},
        {{{"list-style-type", "square"}}, bulleted + "listSeparator 32\nlistAux5 0\nbulletChar 0xe0\n"},
        {{{"list-style-type", "decimal"}}, numbered(3, 32)},
        {{{"list-style-type", "decimal"}, {"list-style-position", "outside"}}, numbered(3, 9)},
        {{{"list-style-type", "lower-roman"}}, numbered(7, 32)},
        {{{"list-style-type", "upper-roman"}}, numbered(6, 32)},
        {{{"list-style-type", "lower-alpha"}}, numbered(4, 32)},
        {{{"list-style-type", "lower-latin"}}, numbered(4, 32)},
        {{{"list-style-type", "upper-alpha"}}, numbered(5, 32)},
        {{{"list-style-type", "upper-latin"}}, numbered(5, 32)},
        {{{"list-style-type", "hebrew"}}, numbered(3, 32)},
        {{{"list-style-type", "inherit"}}, numbered(3, 32)},
        {{{"list-style-type", "none"}, {"list-style-position", "outside"}}, none},
        {{{"list-style-type", "Disc"}}, none},
        {{{"list-style-position", "outside"}}, none},
    });
}

}  // namespace
}  // namespace cssfilter::test
