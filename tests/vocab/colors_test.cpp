// Colour texts: the "#" forms, names, system colours and rgb( components.
#include "vocab/colors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "platform/win32.h"

namespace cssfilter {
namespace {

// Checks how colour texts become numbers and how system colours become text. A parsed colour has
// red in the low byte, then green, then blue, so "#0000ff" is 0xFF0000, and -1 means the text was
// refused. Most tests list texts with their expected numbers and hand the rows to expectColors.
// System colours are compared with what GetSysColor reports during the run, so those rows hold
// under whatever colours the machine uses.
struct ColorCase {
    const char* text;
    std::int32_t color;
};

void expectColors(const ColorCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it. The row
        // number is printed before std::hex takes effect and stays decimal; a refusal shows as
        // ffffffff.
        const std::int32_t got = parseColor(cases[i].text);
        EXPECT_EQ(got, cases[i].color) << "case " << i << " \"" << cases[i].text << "\": got " << std::hex
                                       << got << ", expected " << cases[i].color;
    }
}

TEST(ParseColor, OneRedInEveryForm) {
    const ColorCase cases[] = {
        {"#ff0000", 0xFF},
        {"#FF0000", 0xFF},
        {"#f00", 0xFF},
        {"red", 0xFF},
        {"Red", 0xFF},
        {"RED", 0xFF},
        {"rgb(255,0,0)", 0xFF},
        {"RGB(255, 0, 0)", 0xFF},
        {"rgb(100%,0%,0%)", 0xFF},
    };
    expectColors(cases, std::size(cases));
}

// N = the six digits read as 0xRRGGBB, read the way strtol base 16 reads them.
TEST(ParseColor, HashForms) {
    // Only the length leads to -1 here: three or six characters must follow the "#". Three are
    // doubled first, so "a1b" becomes "aa11bb" and gives 0xBB11AA. After that the number ends at
    // the first character that does not fit, and with no digits at all it is 0, which is black. A
    // sign uses up one of the six places: "+fffff" is 0x0FFFFF, so red is only 0x0F.
    const ColorCase cases[] = {
        {"#0000ff", 0xFF0000},
        {"#abcdef", 0xEFCDAB},
        {"#ABCDEF", 0xEFCDAB},
        {"#fff", 0xFFFFFF},
        {"#a1b", 0xBB11AA},
        {"#12345g", 0x452301},  // 0x12345: red 0x01, green 0x23, blue 0x45
        {"# 12345", 0x452301},  // leading blank skipped
        {"#+fffff", 0xFFFF0F},
        {"#-00001", 0xFFFFFF},  // -1: every bit set
        {"#-0x123", 0xDDFEFF},  // -0x123 = 0x...FFFEDD
        {"#0x1234", 0x341200},
        {"#0xg000", 0},
        {"#zzzzzz", 0},
        {"#-12", 0},  // doubled to "--1122": nothing read
        {"#", -1},
        {"#12", -1},
        {"#1234", -1},
        {"#12345", -1},
        {"#1234567", -1},
        {"", -1},
    };
    expectColors(cases, std::size(cases));
    // A null pointer is refused in the same way as an empty text.
    EXPECT_EQ(parseColor(static_cast<const char*>(nullptr)), -1);
}

TEST(ParseColor, Names) {
    // A name must match as a whole, with ASCII case ignored and no blanks around it. The byte 0xC9
    // is not folded to a letter. Its literal is split in two because a hex escape takes in every
    // hex digit that follows, and "\xC9d" would be read as one oversized escape.
    const ColorCase cases[] = {
        {"gray", 0x808080},
        {"grey", 0x808080},
        {"GrEy", 0x808080},
        {"black", 0},
        {"white", 0xFFFFFF},
        {"crimson", 0x3C14DC},
        {"CRIMSON", 0x3C14DC},
        {"indigo", 0x82004B},
        {"fuchsia", 0xFF00FF},
        {"aqua", 0xFFFF00},
        {"navy", 0x800000},
        {"olive", 0x008080},
        {" red", -1},
        {"red ", -1},
        {"re", -1},
        {"redd", -1},
        {"graytext", -1},
        {"orange", -1},
        {"transparent", -1},
        {"r\xC9"
         "d",
         -1},
    };
    expectColors(cases, std::size(cases));
}

// A few system colour names with the Win32 colour index each stands for,
// the index written out (COLOR_WINDOW is 5, COLOR_BTNFACE 15, ...): each name
// gives the system's colour at that index, in any letter case.
TEST(ParseColor, SystemColoursAreTheSystemsColours) {
    const struct {
        const char* name;
        int index;
    } known[] = {
        {"scrollbar", 0},         {"background", 1},      {"window", 5},           {"windowtext", 8},
        {"activeborder", 10},     {"highlight", 13},      {"buttonface", 15},      {"threedface", 15},
        {"threedshadow", 16},     {"greytext", 17},       {"buttonhighlight", 20}, {"threedhighlight", 20},
        {"threeddarkshadow", 21}, {"infobackground", 24},
    };
    for (const auto& row : known) {
        const auto expected = static_cast<std::int32_t>(GetSysColor(row.index) & 0xFFFFFF);
        EXPECT_EQ(parseColor(row.name), expected) << row.name;
        std::string shouted = row.name;
        for (char& c : shouted) c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(parseColor(shouted.c_str()), expected) << shouted;
    }
    // The classic scheme: black text on a white window.
    EXPECT_EQ(parseColor("window"), 0xFFFFFF);
    EXPECT_EQ(parseColor("windowtext"), 0);
    // The gray-text colour has only its British name; the button-shadow and
    // inactive-caption-text colours have none.
    EXPECT_EQ(parseColor("graytext"), -1);
    EXPECT_EQ(parseColor("buttonshadow"), -1);
    EXPECT_EQ(parseColor("inactivecaptiontext"), -1);
}

TEST(SystemColorText, FormatsRedGreenBlueInLowerCaseHex) {
    // COLOR_INFOBK is the highest index used in kSystemNames, so the loop covers each index named
    // there, along with the others from 0 up.
    for (int index = 0; index <= COLOR_INFOBK; ++index) {
        const DWORD color = GetSysColor(index);
        char expected[16];
        // The low byte is red and is printed first: 0x3C14DC becomes "#dc143c". The width of two
        // keeps leading zeros, so 0x000005 becomes "#050000".
        std::snprintf(expected, sizeof expected, "#%02x%02x%02x", static_cast<unsigned>(color & 0xFF),
                      static_cast<unsigned>((color >> 8) & 0xFF),
                      static_cast<unsigned>((color >> 16) & 0xFF));
        EXPECT_EQ(systemColorText(index), expected) << "index " << index;
    }
}

TEST(ColorNameTable, HoldsTheNamesInByteOrder) {
    const ColorNameTable& table = ColorNameTable::instance();
    ASSERT_EQ(table.size(), 45u);
    for (const auto* e = table.begin(); e != table.end(); ++e) {
        if (e != table.begin()) {
            // Strictly less, so a name held twice fails as well as one out of order.
            EXPECT_LT((e - 1)->name, e->name) << e->name;
        }
        // ASSERT, because the loop below reads text[1] to text[6] and must not run on a shorter
        // text.
        ASSERT_EQ(std::char_traits<char>::length(e->text), 7u) << e->name;
        EXPECT_EQ(e->text[0], '#') << e->name;
        for (int k = 1; k < 7; ++k) {
            const char c = e->text[k];
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << e->name << " " << e->text;
        }
    }
    // The table holds "#rrggbb" texts with red first, unlike the numbers parseColor returns:
    // indigo is "#4b0082" here and 0x82004B there.
    EXPECT_STREQ(table.find("red"), "#ff0000");
    EXPECT_STREQ(table.find("indigo"), "#4b0082");
    // Lookup in the table is case-sensitive, although parseColor takes "Red"; find() itself does
    // no folding.
    EXPECT_EQ(table.find("Red"), nullptr);
    EXPECT_EQ(table.find("graytext"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
}

TEST(ParseColor, RgbComponents) {
    // The first component decides whether all three are percentages. These are scaled to 255 and
    // rounded: 50% is 127.5 and gives 128, and "1%,2,3%" is 2.55, 5.1 and 7.65, giving 3, 5 and 8.
    // Blanks, tabs and line ends around a number are skipped, but none may stand before the "(".
    // The closing parenthesis is not required, yet a text that ends right after the last digit is
    // refused, while one more blank or "%" is enough.
    const ColorCase cases[] = {
        {"rgb(50%,0,0)", 128},
        {"rgb(12.5%,0,0)", 32},
        {"rgb(50.0%,0,0)", 128},
        {"rgb(300,0,0)", 255},
        {"rgb(0,0,255)", 0xFF0000},
        {"rgb(1,2,3)", 0x030201},
        {"rgb( 1 , 2 , 3 )", 0x030201},
        {"rgb(\t1\n,2,3)", 0x030201},
        {"Rgb(1,2,3)", 0x030201},
        {"rgb(100%,100%,100%)", 0xFFFFFF},
        {"rgb(50%,50,0)", 0x008080},   // the first component's "%" makes all percentages
        {"rgb(0.5,128,0)", 0x00FF01},  // so does a fraction: 0.5% and 128% (clamped)
        {"rgb(1%,2,3%", 0x080503},
        {"rgb(255,0,0", -1},  // ends right after a digit
        {"rgb(255,0,0 ", 0xFF},
        {"rgb(255,0,0)", 0xFF},
        {"rgb(255,0,0)garbage", 0xFF},
        {"rgb(255,0.5,0)", -1},  // a fraction while the flag is off
        {"rgb(255,50%,0)", -1},  // a "%" while the flag is off
        {"rgb(1,2,3%)", -1},
        {"rgb(1,2,3.5)", -1},
        {"rgb(-1,0,0)", -1},
        {"rgb(.5,0,0)", -1},
        {"rgb(1.%,0,0)", -1},  // a digit must follow the point
        {"rgb(1.5", -1},
        {"rgb(1.", -1},
        {"rgb(1", -1},
        {"rgb(1,", -1},
        {"rgb(1,2", -1},
        {"rgb(1,2,", -1},
        {"rgb(1,2, ", -1},
        {"rgb(1 ", -1},
        {"rgb(1,,3)", -1},
        {"rgb(1;2;3)", -1},
        {"rgb(", -1},
        {"rgb", -1},
        {"rgb (1,2,3)", -1},
        {"rgba(1,2,3,4)", -1},
        {" rgb(1,2,3)", -1},
    };
    expectColors(cases, std::size(cases));
}

// Components far beyond 255 clamp instead of wrapping; long fractions count
// their first nine digits and cannot break the divisor.
TEST(ParseColor, HugeComponentsClampAndLongFractionsAreSafe) {
    // These two strings are named so that they outlive the table: the rows hold only c_str()
    // pointers, and a temporary would be gone before expectColors reads them.
    const std::string manyDigits = "rgb(" + std::string(5000, '9') + ",0,0)";
    const std::string longFraction = "rgb(1." + std::string(5000, '0') + "%,0,0)";
    // 4294967296 is 2^32 and 18446744073709551616 is 2^64, so a 32-bit or 64-bit counter that
    // wrapped would give 0 instead of 255. The rounding rows sit around half a step: 0.196078431%
    // of 255 is just under 0.5 and gives 0, while 0.19607844% is just over and gives 1. The
    // ten-digit 0.1960784314% would be over as well, but cut to nine digits it falls back to 0.
    const ColorCase cases[] = {
        {"rgb(4294967296,0,0)", 255},
        {"rgb(4294967296%,0,0)", 255},
        {"rgb(0,0,18446744073709551616)", 0xFF0000},
        {"rgb(99999999999999999999.5,0,0)", 255},
        {"rgb(50.000000000000000000001%,0,0)", 128},
        {"rgb(1.00000000000000000000000000000%,0,0)", 3},
        {"rgb(0.196078431%,0,0)", 0},   // nine digits: just under the rounding point
        {"rgb(0.1960784314%,0,0)", 0},  // a tenth digit would carry it over; it is ignored
        {"rgb(0.19607844%,0,0)", 1},
        {manyDigits.c_str(), 255},
        {longFraction.c_str(), 3},
    };
    expectColors(cases, std::size(cases));
}

}  // namespace
}  // namespace cssfilter
