// Borders, padding and table boxes: the two collectors on declaration lists,
// paragraph borders and box payloads as record dumps, and the order of the
// extension blocks.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "import/record_conversion.h"
#include "import_fixture.h"
#include "model/model_factory.h"

namespace cssfilter::test {
namespace {

// Holds the declarations of a list the collectors borrow.
class DeclarationSet {
  public:
    // The factory is local, but it is built on the member arena_, which lives as long as the set.
    // The list keeps the row's order, on which the rows that repeat a property depend.
    explicit DeclarationSet(const Declarations& declarations) {
        const ModelFactory factory(arena_);
        for (const auto& [name, text] : declarations)
            list_.push_back(factory.createDeclaration(lookupPropertyId(name), text.c_str()));
    }
    const BorrowedDeclarationList* list() const { return &list_; }

  private:
    // Declared before list_, so it is built first and destroyed last: the list's entries come from
    // a factory on this arena.
    Arena arena_;
    BorrowedDeclarationList list_;
};

using Sides = std::array<std::int32_t, kSideCount>;  // left, top, right, bottom

std::string sidesText(const Sides& sides) {
    return std::to_string(sides[0]) + " " + std::to_string(sides[1]) + " " + std::to_string(sides[2]) + " " +
           std::to_string(sides[3]);
}

TEST(CollectBorders, Examples) {
    struct Row {
        Declarations declarations;
        // -1 marks a side that nothing has set, 0 a side that is given but shows no line. Lengths
        // are in twips: 1px is 15 and 1pt is 20, so 2px becomes 30.
        Sides width;
        // The smallest width above 0, or 0 if no side has one. Widths of 20, 45 and 0 give 20, as
        // the zero side is left out.
        std::uint32_t minWidth;
        // Bits 1, 2, 4 and 8 stand for a visible line at the left, right, top and bottom, which is
        // not the order of Sides. 0x20 means a single line and 0x40 a double one. A left of 20, a
        // top of 45 and a right of 0 give 1 + 4 + 0x20 = 0x25.
        std::uint16_t sideFlags;
        // True as soon as one side is no longer -1, even without a visible line: a top style of
        // none gives width 0, flags 0x20 and true.
        bool given;
    };
    // Texts that look alike can differ: thin and 1em count as a given width of 0, while medium
    // leaves the side at -1, even after an earlier 1pt. An empty width text gives 1 and a visible
    // line, but an empty style after it brings the width down to 0.
    const std::vector<Row> rows = {
        {{}, {-1, -1, -1, -1}, 0, 0x0000, false},
        {{{"color", "red"}, {"border-color", "red"}, {"border-top-color", "red"}},
         {-1, -1, -1, -1},
         0,
         0,
         false},
        {{{"border-top-width", "2px"}, {"border-top-style", "solid"}}, {-1, 30, -1, -1}, 30, 0x0024, true},
        {{{"border-left-width", "2px"}, {"border-right-width", "4px"}}, {30, -1, 60, -1}, 30, 0x0023, true},
        // Each declaration writes only the fields its property sets, so the
        // order of style and width does not matter.
        {{{"border-bottom-style", "double"}, {"border-bottom-width", "1pt"}},
         {-1, -1, -1, 20},
         20,
         0x0048,
         true},
        {{{"border-bottom-width", "1pt"}, {"border-bottom-style", "double"}},
         {-1, -1, -1, 20},
         20,
         0x0048,
         true},
        {{{"border-top-width", "2px"}, {"border-top-style", "none"}}, {-1, 0, -1, -1}, 0, 0x0020, true},
        {{{"border-top-width", "2px"}, {"border-top-style", "hidden"}}, {-1, 0, -1, -1}, 0, 0x0020, true},
        {{{"border-top-width", "thin"}}, {-1, 0, -1, -1}, 0, 0x0020, true},
        {{{"border-top-width", "medium"}}, {-1, -1, -1, -1}, 0, 0x0000, false},
        {{{"border-top-width", "1em"}}, {-1, 0, -1, -1}, 0, 0x0020, true},
        // A one-side shorthand sets both: a length gives a single line.
        {{{"border-top", "1px"}}, {-1, 15, -1, -1}, 15, 0x0024, true},
        {{{"border-top", "1px"}, {"border-top-style", "double"}}, {-1, 15, -1, -1}, 15, 0x0044, true},
        {{{"border-top-style", "double"}, {"border-top", "1px"}}, {-1, 15, -1, -1}, 15, 0x0024, true},
        // An empty text: width 1 for width properties, no line for styles.
        {{{"border-left", ""}}, {0, -1, -1, -1}, 0, 0x0020, true},
        {{{"border-left-width", ""}}, {1, -1, -1, -1}, 1, 0x0021, true},
        {{{"border-left-width", ""}, {"border-left-style", ""}}, {0, -1, -1, -1}, 0, 0x0020, true},
        // Mixed styles fall back to a single line; all double stays double.
        {{{"border-top", "2px"}, {"border-bottom-width", "2px"}, {"border-bottom-style", "double"}},
         {-1, 30, -1, 30},
         30,
         0x002C,
         true},
        {{{"border-top-width", "2px"},
          {"border-top-style", "double"},
          {"border-bottom-width", "3px"},
          {"border-bottom-style", "double"}},
         {-1, 30, -1, 45},
         30,
         0x004C,
         true},
        {{{"border-top-width", "3px"}, {"border-left-width", "1pt"}, {"border-right-width", "0pt"}},
         {20, 45, 0, -1},
         20,
         0x0025,
         true},
        {{{"border-left-width", "1pt"}, {"border-left-width", "medium"}}, {-1, -1, -1, -1}, 0, 0, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DeclarationSet set(rows[i].declarations);
        const BorderCollection result = collectBorders(set.list());
        EXPECT_EQ(sidesText(result.width), sidesText(rows[i].width)) << "row " << i;
        EXPECT_EQ(result.minWidth, rows[i].minWidth) << "row " << i;
        EXPECT_EQ(result.sideFlags, rows[i].sideFlags) << "row " << i;
        EXPECT_EQ(result.given, rows[i].given) << "row " << i;
    }
    // A null list counts as a list without declarations: nothing is given, and the flags lack even
    // the 0x20 of a border that is given but invisible.
    const BorderCollection none = collectBorders(nullptr);
    EXPECT_FALSE(none.given);
    EXPECT_EQ(none.sideFlags, 0);
}

TEST(CollectPadding, Examples) {
    struct Row {
        Declarations declarations;
        Sides padding;
        bool given;
    };
    // In the second row the final 2em takes away the earlier 10pt and leaves -1, whereas an empty
    // text after 3pt leaves the 60 in place. A padding of 0px is a value and makes given true.
    // Margin and border properties of the same side set nothing here.
    const std::vector<Row> rows = {
        {{}, {-1, -1, -1, -1}, false},
        {{{"padding-top", "10pt"},
          {"padding-right", "10pt"},
          {"padding-bottom", "10pt"},
          {"padding-left", "10pt"},
          {"padding-left", "2em"}},
         {-1, 200, 200, 200},
         true},
        {{{"padding-top", "3pt"}}, {-1, 60, -1, -1}, true},
        {{{"padding-top", "3pt"}, {"padding-top", ""}}, {-1, 60, -1, -1}, true},
        {{{"padding-bottom", "0px"}}, {-1, -1, -1, 0}, true},
        {{{"padding-left", "50%"}, {"padding-right", "large"}}, {-1, -1, -1, -1}, false},
        {{{"margin-left", "3pt"}, {"border-left-width", "3pt"}}, {-1, -1, -1, -1}, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DeclarationSet set(rows[i].declarations);
        const PaddingCollection result = collectPadding(set.list());
        EXPECT_EQ(sidesText(result.padding), sidesText(rows[i].padding)) << "row " << i;
        EXPECT_EQ(result.given, rows[i].given) << "row " << i;
    }
}

// The record has one width for all sides and takes the collector's minWidth: 2px left and 4px
// right are stored as 30. paraMask bit 0x100 marks the width as set and 0x080 the flags. With a
// style of none the collector still returns 0x20, but without a side bit the flags are not
// written.
TEST(ParagraphBorders, WidthAndFlags) {
    runRows({
        {{{"border-top-width", "2px"}, {"border-top-style", "solid"}},
         "charMask 0x100\nparaMask 0x00180\nbackColor 0x50000000\nborderFlags 0x0024\nborderWidth 30\n"},
        {{{"border-left-width", "2px"}, {"border-right-width", "4px"}},
         "charMask 0x100\nparaMask 0x00180\nbackColor 0x50000000\nborderFlags 0x0023\nborderWidth 30\n"},
        {{{"border-bottom-style", "double"}, {"border-bottom-width", "1pt"}},
         "charMask 0x100\nparaMask 0x00180\nbackColor 0x50000000\nborderFlags 0x0048\nborderWidth 20\n"},
        // Given without a visible line: the width 0 is stated, no flags.
        {{{"border-top-width", "2px"}, {"border-top-style", "none"}},
         "charMask 0x100\nparaMask 0x00100\nbackColor 0x50000000\nborderWidth 0\n"},
        {{{"border-top-width", "medium"}}, "charMask 0x100\nparaMask 0x00000\nbackColor 0x50000000\n"},
    });
}

// The fixed background of a box stays at 0x80000000, where paragraphs get 0x50000000. The
// parameter serves boxes that set paragraph fields as well.
std::string boxHead(const std::string& paraMask = "0x00000") {
    return "charMask 0x100\nparaMask " + paraMask + "\nbackColor 0x80000000\n";
}
// A box without margins gets this block with payload -1. Once margin-left is given, as in the last
// test, this block is absent and the margin-left block appears instead.
const std::string kNoMargins = "block 3 margin-all (24) args 4 3 0 payload -1\n";

TEST(TableBox, Payload) {
    // The numbers after border and padding run left, top, right, bottom, and padding defaults to
    // 30 at the left and right. The mask has 0x200 in every row, plus a bit for each given padding
    // and each visible border: a top padding makes it 0x220, left and bottom paddings 0x290,
    // visible left and top borders 0x203. The text transparent adds 0x100, a real colour does not.
    runRows({
        {{{"display", "table-cell"}, {"padding-top", "3pt"}},
         boxHead() +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 60 30 0 background "
             "0x50000000 "
             "valign 0 mask 0x220\n" +
             kNoMargins},
        {{{"display", "table"}},
         boxHead() +
             "block 1 display (52) args 11 0 0 table border 0 0 0 0 padding 30 0 30 0 background 0x50000000 "
             "valign 0 mask 0x200\n" +
             kNoMargins},
        // In box mode the background goes into the payload only.
        {{{"display", "table-cell"}, {"background-color", "transparent"}},
         boxHead() +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background "
             "0x50000000 "
             "valign 0 mask 0x300\n" +
             kNoMargins},
        {{{"display", "table-cell"}, {"background-color", "#ff0000"}},
         boxHead() +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background "
             "0x000000ff "
             "valign 0 mask 0x200\n" +
             kNoMargins},
        {{{"display", "table-cell"}, {"vertical-align", "bottom"}},
         boxHead() +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background "
             "0x50000000 "
             "valign 2 mask 0x200\n" +
             kNoMargins},
        {{{"display", "table-cell"}, {"vertical-align", "top"}},
         boxHead() +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background "
             "0x50000000 "
             "valign 0 mask 0x200\n" +
             kNoMargins},
        // Visible borders go into the payload, not into the fixed part.
        {{{"display", "table-row"},
          {"border-left-width", "2px"},
          {"border-top-style", "double"},
          {"border-top-width", "1pt"},
          {"border-bottom-width", "3px"},
          {"border-bottom-style", "none"}},
         boxHead() +
             "block 1 display (52) args 16 0 0 table-row border 30 20 0 0 padding 30 0 30 0 background "
             "0x50000000 "
             "valign 0 mask 0x203\n" +
             kNoMargins},
        // A padding of 0 is given and replaces the default 30.
        {{{"display", "table"}, {"padding-left", "0pt"}, {"padding-bottom", "1px"}},
         boxHead() +
             "block 1 display (52) args 11 0 0 table border 0 0 0 0 padding 0 0 30 15 background 0x50000000 "
             "valign 0 mask 0x290\n" +
             kNoMargins},
        // Paragraph properties still apply; the first-line indent does not.
        {{{"display", "table-cell"},
          {"text-align", "center"},
          {"text-indent", "1em"},
          {"line-height", "120%"}},
         boxHead("0x00041") + "paraFlags 0x8000\nlineSpacing 120%\n" +
             "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background "
             "0x50000000 "
             "valign 0 mask 0x200\n" +
             kNoMargins},
    });
}

TEST(ExtensionBlocks, OrderOutsideAndInsideBoxMode) {
    // Both styles share these declarations, so differences between the dumps come from display
    // alone. Relative values are stored as percentages, 2em as 200, and lengths in twips, 1in as
    // 1440. The blocks do not follow this order: font-size is declared first and its block comes
    // last.
    const Declarations common = {{"font-size", "2em"},
                                 {"white-space", "pre"},
                                 {"width", "1in"},
                                 {"margin-left", "1pt"},
                                 {"text-indent", "1em"}};
    Declarations paragraph = common;
    runRows({
        {paragraph,
         "charMask 0x100\nparaMask 0x00002\nbackColor 0x50000000\nleftIndent 20\n"
         "block 12 first-indent (24) args 5 3 0 payload 100\n"
         "block 4 margin-left (24) args 4 3 0 payload 20\n"
         "block 9 width (24) args 4 3 0 payload 1440\n"
         "block 8 white-space (20) args 26 0 0 pre\n"
         "block 2 font-size (24) args 5 3 0 payload 200\n"},
    });
    Declarations boxed = common;
    // Declared last, yet its block must come first. It also removes the first-indent block, while
    // the left margin still appears twice, as the leftIndent field and as block 4.
    boxed.push_back({"display", "table-cell"});
    runRows({
        {boxed,
         "charMask 0x100\nparaMask 0x00002\nbackColor 0x80000000\nleftIndent 20\n"
         "block 1 display (52) args 19 0 0 table-cell border 0 0 0 0 padding 30 0 30 0 background 0x50000000 "
         "valign 0 mask 0x200\n"
         "block 4 margin-left (24) args 4 3 0 payload 20\n"
         "block 9 width (24) args 4 3 0 payload 1440\n"
         "block 8 white-space (20) args 26 0 0 pre\n"
         "block 2 font-size (24) args 5 3 0 payload 200\n"},
    });
}

}  // namespace
}  // namespace cssfilter::test
