/*
 * Pins the exact CSS text that style records convert to. Each test fills records through
 * StyleRecordBuilder, passes them in table order to cssOf and compares the whole returned text, so
 * declaration order, blanks and line ends count as much as the values. The conversion rows are
 * checked first on single records, for character and then paragraph styles. The later tests chain
 * records through baseStyle and check which attributes a style leaves out because its base already
 * has them. Base numbers are positions in the list given to cssOf, counted from 1, so adding or
 * moving a record changes what the others refer to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "export/value_format.h"
#include "export_fixture.h"
#include "hostformats/hostrecords.h"
#include "platform/win32.h"

namespace cssfilter {
namespace {

using test::cssOf;

// Builds the expected text of one rule, so the tables need to hold just the declarations. The
// selector goes in as given: a style name with a blank has to be passed in its converted form, as
// Heading_1 is for "Heading 1".
std::string line(const std::string& selector, const std::string& declarations) {
    // The leading blank and the CR LF belong to every rule; the declarations bring their own
    // semicolons, with nothing added between the last one and the brace.
    return " " + selector + " {" + declarations + "}\r\n";
}

// The expected window colour is asked of the system when the test runs, because it depends on the
// desktop's settings and a fixed text would fail where they differ.
std::string windowColor() {
    // The characters are copied into the returned string before the temporary that c_str() points
    // into is destroyed.
    return colorText(GetSysColor(COLOR_WINDOW)).c_str();
}

TEST(WorkedExamples, ByteForByte) {
    // A paragraph style without a base. It sets no italic field and no charMask, yet its rule has
    // font-style: normal, since a paragraph style states its character attributes without mask
    // bits.
    StyleRecordBuilder heading(u"Heading 1", styleKind::paragraph);
    // Lengths are in twentieths of a point: 240 / 20 gives 12pt and 120 / 20 gives 6pt. The font
    // height is stored negative, so -320 gives 16pt. The lowest byte of a colour is red, which
    // turns 0x00000080 into #800000, and the back colour 0x80000000 writes no declaration.
    heading.baseStyle(0)
        .u16(rec::paraFlags, 0x8000)
        .i16(rec::spaceBefore, 240)
        .i16(rec::spaceAfter, 120)
        .faceName("Arial")
        .i16(rec::fontHeight, -320)
        .i16(rec::fontWeight, 700)
        .u32(rec::textColor, 0x00000080)
        .u32(rec::backColor, 0x80000000);
    StyleRecordBuilder emphasis(u"Emphasis", styleKind::character);
    // The mask 0x088 is 0x008 for italic plus 0x080 for the text colour, so these two alone are
    // written. 0x00FF0000 has its set byte in the blue place and gives #0000ff.
    emphasis.charMask(0x088).u8(rec::italic, 1).u32(rec::textColor, 0x00FF0000);

    // Both records go through one call, which also checks that the rules come out in record order
    // with nothing between them, and that the blank in "Heading 1" becomes an underscore in the
    // selector.
    EXPECT_EQ(cssOf({heading, emphasis}),
              " Heading_1 {text-align: center;margin-top: 12pt;margin-bottom: 6pt;font-family: 'Arial';"
              "font-size: 16pt;font-weight: bold;font-style: normal;color: #800000;}\r\n"
              " Emphasis {font-style: italic;color: #0000ff;}\r\n");
}

// Each row alone: a character style with charMask 0 shows rows 1-13 only;
// a character style with one charMask bit shows rows 14-20 one at a time.
TEST(ConversionRows, EachRow) {
    // One conversion row in isolation. The text in what serves the failure message alone.
    struct Case {
        const char* what;
        // Sets just the fields the row is about. For the character rows it must also set the
        // charMask bit: 0x001 face, 0x002 size, 0x004 weight, 0x008 italic, 0x010 underline, 0x020
        // strikeout, 0x080 text colour, 0x100 back colour. Without its bit a field stays silent in
        // a character style, as the "not stated" rows show.
        std::function<void(StyleRecordBuilder&)> set;
        std::string declarations;  // empty: no rule at all
    };
    // Fetched ahead of the table because the expected texts of two background rows are built from
    // it.
    const std::string window = windowColor();
    // Flag fields are traced bit by bit. The top two bits of paraFlags are the alignment and bit 0
    // is keep together, so 0x4001 gives right plus page-break-inside. In borderFlags 1, 2, 4 and 8
    // are left, right, top and bottom and 0x40 is double: 0x0045 is a double line at left and top.
    // In lineSpacing the top bit means an exact height, 0x8000 | 300 being 300 / 20 = 15pt, while
    // a plain 150 is a percentage. For lists, a negative first indent gives outside, zero or more
    // gives inside.
    const Case cases[] = {
        {"nothing set", [](auto&) {}, ""},
        {"row 1 left writes nothing", [](auto& r) { r.u16(rec::paraFlags, 0x0000); }, ""},
        {"row 1 right", [](auto& r) { r.u16(rec::paraFlags, 0x4000); }, "text-align: right;"},
        {"row 1 center", [](auto& r) { r.u16(rec::paraFlags, 0x8000); }, "text-align: center;"},
        {"row 1 justify", [](auto& r) { r.u16(rec::paraFlags, 0xC000); }, "text-align: justify;"},
        {"row 2", [](auto& r) { r.u16(rec::paraFlags, 0x0001); }, "page-break-inside: avoid;"},
        {"rows 1 and 2", [](auto& r) { r.u16(rec::paraFlags, 0x4001); },
         "text-align: right;page-break-inside: avoid;"},
        {"other paraFlags bits", [](auto& r) { r.u16(rec::paraFlags, 0x3FFE); }, ""},
        {"row 3", [](auto& r) { r.i16(rec::leftIndent, -283); }, "margin-left: -14.15pt;"},
        {"row 4", [](auto& r) { r.i16(rec::rightIndent, 240); }, "margin-right: 12pt;"},
        {"row 5", [](auto& r) { r.i16(rec::spaceBefore, 30); }, "margin-top: 1.5pt;"},
        {"row 6", [](auto& r) { r.i16(rec::spaceAfter, 1); }, "margin-bottom: 0.05pt;"},
        {"first indent alone", [](auto& r) { r.i16(rec::firstIndent, -360); }, ""},
        {"row 7 exact", [](auto& r) { r.u16(rec::lineSpacing, 0x8000 | 300); }, "line-height: 15pt;"},
        {"row 7 percent", [](auto& r) { r.u16(rec::lineSpacing, 150); }, "line-height: 150%;"},
        {"row 7 single without a base", [](auto& r) { r.u16(rec::lineSpacing, 100); }, "line-height: 100%;"},
        {"row 7 exact zero", [](auto& r) { r.u16(rec::lineSpacing, 0x8000); }, "line-height: 0pt;"},
        {"rows 8 and 10 double", [](auto& r) { r.u16(rec::borderFlags, 0x0045).u16(rec::borderWidth, 30); },
         "border-left-width: 1.5pt;border-left-style: double;border-top-width: 1.5pt;border-top-style: "
         "double;"},
        {"rows 8 to 11 single", [](auto& r) { r.u16(rec::borderFlags, 0x002F).u16(rec::borderWidth, 20); },
         "border-left-width: 1pt;border-left-style: solid;border-right-width: 1pt;border-right-style: solid;"
         "border-top-width: 1pt;border-top-style: solid;border-bottom-width: 1pt;border-bottom-style: "
         "solid;"},
        {"row 9 without a line bit",
         [](auto& r) { r.u16(rec::borderFlags, 0x0002).u16(rec::borderWidth, 15); },
         "border-right-width: 0.75pt;border-right-style: solid;"},
        {"row 11", [](auto& r) { r.u16(rec::borderFlags, 0x0048); },
         "border-bottom-width: 0pt;border-bottom-style: double;"},
        {"width without sides", [](auto& r) { r.u16(rec::borderWidth, 30).u16(rec::borderFlags, 0x0060); },
         ""},
        {"row 12", [](auto& r) { r.paraMask(0x200).u16(rec::borderDistance, 100); }, "padding: 5pt;"},
        {"row 12 zero", [](auto& r) { r.paraMask(0x200); }, "padding: 0pt;"},
        {"distance without its bit", [](auto& r) { r.paraMask(0xFFFFFDFF).u16(rec::borderDistance, 100); },
         ""},
        {"row 13 disc outside",
         [](auto& r) { r.u16(rec::listType, 2).u8(rec::bulletChar, 0x7F).i16(rec::firstIndent, -360); },
         "list-style-type: disc;list-style-position: outside;"},
        {"row 13 square inside", [](auto& r) { r.u16(rec::listType, 2).u8(rec::bulletChar, 0xB7); },
         "list-style-type: square;list-style-position: inside;"},
        {"row 13 type 0 is bulleted", [](auto& r) { r.u16(rec::listType, 0).u8(rec::bulletChar, 0x7F); },
         "list-style-type: disc;list-style-position: inside;"},
        {"row 13 decimal", [](auto& r) { r.u16(rec::listType, 3).i16(rec::firstIndent, 1); },
         "list-style-type: decimal;list-style-position: inside;"},
        {"row 13 lower-alpha", [](auto& r) { r.u16(rec::listType, 4); },
         "list-style-type: lower-alpha;list-style-position: inside;"},
        {"row 13 upper-alpha", [](auto& r) { r.u16(rec::listType, 5); },
         "list-style-type: upper-alpha;list-style-position: inside;"},
        {"row 13 upper-roman", [](auto& r) { r.u16(rec::listType, 6); },
         "list-style-type: upper-roman;list-style-position: inside;"},
        {"row 13 lower-roman", [](auto& r) { r.u16(rec::listType, 7).i16(rec::firstIndent, -1); },
         "list-style-type: lower-roman;list-style-position: outside;"},
        {"row 13 type 8", [](auto& r) { r.u16(rec::listType, 8).u8(rec::bulletChar, 0x7F); },
         "list-style-type: disc;list-style-position: inside;"},
        {"row 14", [](auto& r) { r.charMask(0x001).faceName("Arial"); }, "font-family: 'Arial';"},
        {"row 14 empty face", [](auto& r) { r.charMask(0x001); }, ""},
        {"row 14 quotes stripped", [](auto& r) { r.charMask(0x001).faceName("'Q'"); }, "font-family: 'Q';"},
        {"row 14 inner single quote: double quotes", [](auto& r) { r.charMask(0x001).faceName("O'Neil"); },
         "font-family: \"O'Neil\";"},
        {"row 14 both quotes kept", [](auto& r) { r.charMask(0x001).faceName("O'N\""); },
         "font-family: 'O'N\"';"},
        {"row 14 32 bytes without NUL",
         [](auto& r) {
             // The name fills all 32 bytes of the field and leaves no room for a NUL. The 'X' is
             // put in the byte right after the field, so a read that ran past the 32 bytes would
             // show it in the output.
             r.charMask(0x001).faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").u8(rec::faceName + 32, 'X');
         },
         "font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345';"},
        {"row 14 not stated", [](auto& r) { r.faceName("Arial"); }, ""},
        {"row 15", [](auto& r) { r.charMask(0x002).i16(rec::fontHeight, -240); }, "font-size: 12pt;"},
        {"row 15 fraction", [](auto& r) { r.charMask(0x002).i16(rec::fontHeight, -283); },
         "font-size: 14.15pt;"},
        {"row 15 positive height", [](auto& r) { r.charMask(0x002).i16(rec::fontHeight, 240); },
         "font-size: -12pt;"},
        {"row 15 zero", [](auto& r) { r.charMask(0x002); }, ""},
        {"row 16 bold", [](auto& r) { r.charMask(0x004).i16(rec::fontWeight, 700); }, "font-weight: bold;"},
        {"row 16 600", [](auto& r) { r.charMask(0x004).i16(rec::fontWeight, 600); }, "font-weight: normal;"},
        {"row 16 400", [](auto& r) { r.charMask(0x004).i16(rec::fontWeight, 400); }, "font-weight: normal;"},
        {"row 16 zero", [](auto& r) { r.charMask(0x004); }, ""},
        {"row 17 italic", [](auto& r) { r.charMask(0x008).u8(rec::italic, 2); }, "font-style: italic;"},
        {"row 17 normal", [](auto& r) { r.charMask(0x008); }, "font-style: normal;"},
        {"row 18 underline", [](auto& r) { r.charMask(0x010).u8(rec::underline, 1); },
         "text-decoration: underline ;"},
        {"row 18 both", [](auto& r) { r.charMask(0x030).u8(rec::underline, 1).u8(rec::strikeout, 1); },
         "text-decoration: underline line-through;"},
        {"row 18 strikeout", [](auto& r) { r.charMask(0x020).u8(rec::strikeout, 1); },
         "text-decoration: line-through;"},
        {"row 18 underline not stated", [](auto& r) { r.charMask(0x020).u8(rec::underline, 1); }, ""},
        {"row 19", [](auto& r) { r.charMask(0x080).u32(rec::textColor, 0x000000FF); }, "color: #ff0000;"},
        {"row 19 automatic", [](auto& r) { r.charMask(0x080).u32(rec::textColor, 0x40000000); }, ""},
        {"row 19 byte order", [](auto& r) { r.charMask(0x080).u32(rec::textColor, 0x00123456); },
         "color: #563412;"},
        {"row 20", [](auto& r) { r.charMask(0x100).u32(rec::backColor, 0x00FF0000); },
         "background-color: #0000ff;"},
        {"row 20 none", [](auto& r) { r.charMask(0x100).u32(rec::backColor, 0x80000000); }, ""},
        {"row 20 window", [](auto& r) { r.charMask(0x100).u32(rec::backColor, 0x50000000); },
         "background-color: " + window + ";"},
        {"row 20 automatic is the window",
         [](auto& r) { r.charMask(0x100).u32(rec::textColor, 0).u32(rec::backColor, 0x40000000); },
         "background-color: " + window + ";"},
        {"row 20 automatic on an automatic text colour",
         [](auto& r) { r.charMask(0x100).u32(rec::backColor, 0x40000000); }, ""},
        {"row 20 equal to the text colour",
         [](auto& r) { r.charMask(0x180).u32(rec::textColor, 0x00112233).u32(rec::backColor, 0x00112233); },
         "color: #332211;"},
        {"row 20 not stated", [](auto& r) { r.charMask(0x080).u32(rec::backColor, 0x00FF0000); }, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new record for each row, so that no field set by one row reaches the next.
        StyleRecordBuilder record(u"S", styleKind::character);
        cases[i].set(record);
        // A style with no declarations gives no rule at all, so the expected text is then empty
        // and not a rule with empty braces.
        const std::string expected = cases[i].declarations.empty() ? "" : line("S", cases[i].declarations);
        EXPECT_EQ(cssOf({record}), expected) << "row " << i << " (" << cases[i].what << ")";
    }
}

TEST(ConversionRows, ParagraphStylesStateEveryCharacterAttribute) {
    // The same table shape as for the character rows, applied to a paragraph style. No row calls
    // charMask, so whatever character attributes appear are written without it.
    struct Case {
        const char* what;
        std::function<void(StyleRecordBuilder&)> set;
        std::string declarations;
    };
    // Unset fields still stay out: the first row shows neither face, size, weight nor colours, but
    // italic has no unset value and so gives font-style: normal. The last row shows that a back
    // colour equal to the text colour is left out here too.
    const Case cases[] = {
        {"keep together alone", [](auto& r) { r.u16(rec::paraFlags, 0x0001); },
         "page-break-inside: avoid;font-style: normal;"},
        {"fields without mask bits",
         [](auto& r) {
             // No mask bit is set for any of these fields, yet each gives its declaration: -200
             // becomes 10pt, and weight 400 becomes normal.
             r.faceName("Times").i16(rec::fontHeight, -200).i16(rec::fontWeight, 400).u8(rec::italic, 1);
             // A text colour of 0 is plain black and is written as #000000; it is not treated as
             // unset. The blank after "underline" in the expected text is part of the output.
             r.u8(rec::underline, 1).u32(rec::textColor, 0).u32(rec::backColor, 0x00FFFFFF);
         },
         "font-family: 'Times';font-size: 10pt;font-weight: normal;font-style: italic;"
         "text-decoration: underline ;color: #000000;background-color: #ffffff;"},
        {"black on black", [](auto& r) { r.u32(rec::textColor, 0).u32(rec::backColor, 0); },
         "font-style: normal;color: #000000;"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        StyleRecordBuilder record(u"P", styleKind::paragraph);
        cases[i].set(record);
        EXPECT_EQ(cssOf({record}), line("P", cases[i].declarations))
            << "row " << i << " (" << cases[i].what << ")";
    }
}

// Records 1 ("First") and 2 ("Base") then the style under test based on 2.
// Position 1 can never be a base: a baseStyle of 1 or less means no base.
TEST(BaseReduction, InheritedAttributesAreOmitted) {
    // A pair of setters, one for the base and one for the style that refers to it. The table tells
    // what is left of the style's own rule after the comparison.
    struct Case {
        const char* what;
        // The kind of the style under test; the base is a character style in each row.
        std::uint16_t kind;
        std::function<void(StyleRecordBuilder&)> base;
        std::function<void(StyleRecordBuilder&)> style;
        std::string declarations;  // of the style under test; empty: no rule
    };
    // The comparison looks at the base's fields, not at its mask: a base that sets the face
    // without bit 0x001 still makes an equal face drop out. Fields that work together are judged
    // together. With equal border widths but other sides, the width is written again for the new
    // side, and a changed list type brings back the bullet and position although those fields are
    // equal.
    const Case cases[] = {
        {"equal character fields", styleKind::character,
         [](auto& r) { r.charMask(0x1BF).faceName("Arial").i16(rec::fontHeight, -240).u8(rec::italic, 1); },
         [](auto& r) { r.charMask(0x1BF).faceName("Arial").i16(rec::fontHeight, -240).u8(rec::italic, 1); },
         ""},
        {"changed size only", styleKind::character,
         [](auto& r) { r.charMask(0x00A).faceName("Arial").i16(rec::fontHeight, -240).u8(rec::italic, 1); },
         [](auto& r) { r.charMask(0x00B).faceName("Arial").i16(rec::fontHeight, -280).u8(rec::italic, 1); },
         "font-size: 14pt;"},
        {"face compared within its text only", styleKind::character,
         [](auto& r) { r.faceName("Arial").u8(rec::faceName + 10, 'x'); },
         [](auto& r) { r.charMask(0x001).faceName("Arial").u8(rec::faceName + 20, 'y'); }, ""},
        {"face of 32 bytes against a 31-byte prefix", styleKind::character,
         [](auto& r) { r.faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"); },
         [](auto& r) { r.charMask(0x001).faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"); },
         "font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345';"},
        {"equal 32-byte faces", styleKind::character,
         [](auto& r) { r.faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").u8(rec::faceName + 32, 1); },
         [](auto& r) {
             // The faces agree in all 32 bytes and differ just in the byte after the field (1
             // against 2), which must not count as a difference.
             r.charMask(0x001).faceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").u8(rec::faceName + 32, 2);
         },
         ""},
        {"face differs in case", styleKind::character, [](auto& r) { r.faceName("arial"); },
         [](auto& r) { r.charMask(0x001).faceName("Arial"); }, "font-family: 'Arial';"},
        {"paragraph fields", styleKind::character,
         [](auto& r) {
             // Alignment, keep together and space after match the style below; the left indent of
             // 100 is the one field that differs.
             r.u16(rec::paraFlags, 0x8001).i16(rec::leftIndent, 100).i16(rec::spaceAfter, 120);
             r.u16(rec::lineSpacing, 0x8000 | 240);
         },
         [](auto& r) {
             // The indent of 200 against 100 is written as the style's full value, 200 / 20 =
             // 10pt, and not as the difference from the base.
             r.u16(rec::paraFlags, 0x8001).i16(rec::leftIndent, 200).i16(rec::spaceAfter, 120);
             r.u16(rec::lineSpacing, 0x8000 | 240);
         },
         "margin-left: 10pt;"},
        {"paragraph italic equal to the base's", styleKind::paragraph, [](auto& r) {},
         [](auto& r) { r.u16(rec::paraFlags, 0x4000); }, "text-align: right;"},
        {"paragraph italic differs", styleKind::paragraph, [](auto& r) { r.u8(rec::italic, 1); },
         [](auto& r) { r.u16(rec::paraFlags, 0x4000); }, "text-align: right;font-style: normal;"},
        {"padding equal to the base's", styleKind::character,
         [](auto& r) { r.paraMask(0x200).u16(rec::borderDistance, 40); },
         [](auto& r) { r.paraMask(0x200).u16(rec::borderDistance, 40); }, ""},
        {"padding differs", styleKind::character,
         [](auto& r) { r.paraMask(0x200).u16(rec::borderDistance, 40); },
         [](auto& r) { r.paraMask(0x200).u16(rec::borderDistance, 60); }, "padding: 3pt;"},
        {"border width equal, sides differ", styleKind::character,
         [](auto& r) { r.u16(rec::borderFlags, 0x0001).u16(rec::borderWidth, 30); },
         [](auto& r) { r.u16(rec::borderFlags, 0x0004).u16(rec::borderWidth, 30); },
         "border-top-width: 1.5pt;border-top-style: solid;"},
        {"bullet and first indent equal, list type differs", styleKind::character,
         [](auto& r) { r.u16(rec::listType, 1).u8(rec::bulletChar, 0x7F).i16(rec::firstIndent, -360); },
         [](auto& r) { r.u16(rec::listType, 2).u8(rec::bulletChar, 0x7F).i16(rec::firstIndent, -360); },
         "list-style-type: disc;list-style-position: outside;"},
        {"equal list type", styleKind::character, [](auto& r) { r.u16(rec::listType, 3); },
         [](auto& r) { r.u16(rec::listType, 3); }, ""},
        {"background against an inherited text colour", styleKind::character,
         [](auto& r) { r.u32(rec::textColor, 0x000000FF); },
         [](auto& r) { r.charMask(0x180).u32(rec::textColor, 0x000000FF).u32(rec::backColor, 0x000000FF); },
         ""},
        {"inherited background", styleKind::character, [](auto& r) { r.u32(rec::backColor, 0x00FF0000); },
         [](auto& r) { r.charMask(0x180).u32(rec::textColor, 0x000000FF).u32(rec::backColor, 0x00FF0000); },
         "color: #ff0000;"},
        {"single spacing is cleared when a base exists", styleKind::character,
         [](auto& r) { r.u16(rec::lineSpacing, 120); }, [](auto& r) { r.u16(rec::lineSpacing, 100); }, ""},
        {"equal spacing", styleKind::character, [](auto& r) { r.u16(rec::lineSpacing, 150); },
         [](auto& r) { r.u16(rec::lineSpacing, 150); }, ""},
        {"spacing differs", styleKind::character, [](auto& r) { r.u16(rec::lineSpacing, 100); },
         [](auto& r) { r.u16(rec::lineSpacing, 150); }, "line-height: 150%;"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Fills position 1, so that the base lands on position 2, the lowest number that can name
        // a base. With no fields set it writes no rule.
        StyleRecordBuilder first(u"First", styleKind::character);
        StyleRecordBuilder base(u"Base", styleKind::character);
        cases[i].base(base);
        StyleRecordBuilder style(u"S", cases[i].kind);
        // Refers to the second record in the list passed to cssOf below; the order there and this
        // number have to change together.
        style.baseStyle(2);
        cases[i].style(style);
        // What the first two records write is taken from a conversion of their own, so a row need
        // not spell out its base's rule. The full result must then be this text followed by the
        // style's rule, which also checks that adding a dependent style leaves its base's output
        // as it was.
        const std::string baseText = cssOf({first, base});
        const std::string expected = cases[i].declarations.empty() ? "" : line("S", cases[i].declarations);
        EXPECT_EQ(cssOf({first, base, style}), baseText + expected)
            << "row " << i << " (" << cases[i].what << ")";
    }
}

TEST(BaseReduction, WhichRecordIsTheBase) {
    struct Case {
        // Signed, as the table includes a negative number.
        std::int16_t baseStyle;
        std::string declarations;
    };
    // Records: 1 size 12pt, 2 size 14pt, 3 size 16pt, then S with 14pt.
    const Case cases[] = {
        {2, ""},                  // the second record
        {3, "font-size: 14pt;"},  // the third record: 16pt differs
        {1, "font-size: 14pt;"},  // 1 and below: no base
        {0, "font-size: 14pt;"},
        {-2, "font-size: 14pt;"},
        {5, "font-size: 14pt;"},  // beyond the table: no base
        {300, "font-size: 14pt;"},
        {4, ""},  // itself: everything equals
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<StyleRecordBuilder> records;
        // The heights give 12pt, 14pt and 16pt at positions 1, 2 and 3. The style under test is
        // also 14pt, so of these three just position 2 can make its size drop out.
        for (std::int16_t height : {-240, -280, -320}) {
            StyleRecordBuilder r(u"R", styleKind::character);
            r.charMask(0x002).i16(rec::fontHeight, height);
            records.push_back(r);
        }
        StyleRecordBuilder style(u"S", styleKind::character);
        style.charMask(0x002).i16(rec::fontHeight, -280).baseStyle(cases[i].baseStyle);
        // Added last, which makes it position 4: a baseStyle of 4 names the style itself, and 5 is
        // the first number beyond the table.
        records.push_back(style);
        // The three R records have no base and write their rules the same way in each row, so only
        // the text after this prefix depends on baseStyle.
        const std::string prefix =
            line("R", "font-size: 12pt;") + line("R", "font-size: 14pt;") + line("R", "font-size: 16pt;");
        const std::string expected = cases[i].declarations.empty() ? "" : line("S", cases[i].declarations);
        EXPECT_EQ(cssOf(records), prefix + expected) << "row " << i << " baseStyle " << cases[i].baseStyle;
    }
}

// A base is compared as it stands after its own reduction.
TEST(BaseReduction, ChainsCompareWithTheReducedBase) {
    // Takes position 1 and writes nothing, so A, B, C and D stand at positions 2, 3, 4 and 5. The
    // mask 0x006 used below covers size and weight.
    StyleRecordBuilder first(u"First", styleKind::character);
    StyleRecordBuilder a(u"A", styleKind::character);
    a.charMask(0x006).i16(rec::fontHeight, -240).i16(rec::fontWeight, 700);
    StyleRecordBuilder b(u"B", styleKind::character);
    // B has A's size, which is dropped, and another weight, 400 against 700, which stays. After
    // its reduction B holds the weight alone.
    b.charMask(0x006).i16(rec::fontHeight, -240).i16(rec::fontWeight, 400).baseStyle(2);
    StyleRecordBuilder c(u"C", styleKind::character);
    // C's fields equal those B was given, but B's size is gone by now, so C writes 12pt again. The
    // weight still stands in B and is dropped from C.
    c.charMask(0x006).i16(rec::fontHeight, -240).i16(rec::fontWeight, 400).baseStyle(3);
    StyleRecordBuilder d(u"D", styleKind::character);
    // C has lost its weight in turn, so D's 400 is written although C was given the same value.
    // The height of 0 writes nothing.
    d.charMask(0x006).i16(rec::fontHeight, 0).i16(rec::fontWeight, 400).baseStyle(4);
    // The result depends on records being reduced in table order, each base before the style that
    // refers to it. Comparing with the bases as first filled in would leave C without a rule, and
    // D as well.
    EXPECT_EQ(cssOf({first, a, b, c, d}),
              line("A", "font-size: 12pt;font-weight: bold;") + line("B", "font-weight: normal;") +
                  line("C", "font-size: 12pt;") + line("D", "font-weight: normal;"));
}

}  // namespace
}  // namespace cssfilter
