// The keyword tables: every row, the lookups' case rules and length bounds,
// and the reverse lookup.
#include "vocab/keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cssfilter {
namespace {

// The tables as the filter's vocabulary fixes them, written out separately
// from the source tables: "id:name" separated by blanks.
const char* const kExpectedProperties =
    "1:background-attachment 2:background-color 3:background-image 4:background-position 5:background-repeat "
    "6:border-collapse "
    "7:border-spacing 8:border-top-color 9:border-right-color 10:border-bottom-color 11:border-left-color "
    "12:border-top-style "
    "13:border-right-style 14:border-bottom-style 15:border-left-style 16:border-top-width "
    "17:border-right-width 18:border-bottom-width "
    "19:border-left-width 20:bottom 21:caption-side 22:clear 23:clip 24:color "
    "25:content 26:counter-increment 27:counter-reset 28:cursor 29:direction 30:display "
    "31:empty-cells 32:float 33:font-family 34:font-size 35:font-size-adjust 36:font-stretch "
    "37:font-style 38:font-variant 39:font-weight 40:height 41:left 42:letter-spacing "
    "43:line-height 44:list-style-image 45:list-style-position 46:list-style-type 47:margin-top "
    "48:margin-right "
    "49:margin-bottom 50:margin-left 51:marker-offset 52:max-height 53:max-width 54:min-height "
    "55:min-width 56:orphans 57:outline-color 58:outline-style 59:outline-width 60:overflow "
    "61:padding-top 62:padding-right 63:padding-bottom 64:padding-left 65:page 66:page-break-after "
    "67:page-break-before 68:page-break-inside 69:position 70:quotes 71:right 72:size "
    "73:table-layout 74:text-align 75:text-decoration 76:text-decoration-color 77:text-indent 78:text-shadow "
    "79:text-transform 80:top 81:unicode-bidi 82:vertical-align 83:visibility 84:white-space "
    "85:widows 86:width 87:word-spacing 88:z-index 89:background 90:border "
    "91:border-color 92:border-style 93:border-top 94:border-right 95:border-bottom 96:border-left "
    "97:border-width 98:font 99:list-style 100:margin 101:outline 102:padding ";

// Same "id:name" layout as the property table, with ids 1 to 173. Names made of digits are plain
// text too: "29:100" is id 29 with the name "100". Each literal piece has to end in a blank,
// because the compiler joins the pieces and a missing blank would fuse two rows into one.
const char* const kExpectedValues =
    "1:inherit 2:none 3:hidden 4:dotted 5:dashed 6:solid "
    "7:double 8:groove 9:ridge 10:inset 11:outset 12:xx-small "
    "13:x-small 14:small 15:medium 16:large 17:x-large 18:xx-large "
    "19:smaller 20:larger 21:italic 22:oblique 23:small-caps 24:normal "
    "25:bold 26:bolder 27:lighter 28:light 29:100 30:200 "
    "31:300 32:400 33:500 34:600 35:700 36:800 "
    "37:900 38:transparent 39:repeat 40:repeat-x 41:repeat-y 42:no-repeat "
    "43:baseline 44:sub 45:super 46:top 47:text-top 48:middle "
    "49:bottom 50:text-bottom 51:left 52:right 53:center 54:justify "
    "55:-konq-center 56:outside 57:inside 58:disc 59:circle 60:square "
    "61:decimal 62:decimal-leading-zero 63:lower-roman 64:upper-roman 65:lower-greek 66:lower-alpha "
    "67:lower-latin 68:upper-alpha 69:upper-latin 70:hebrew 71:armenian 72:georgian "
    "73:cjk-ideographic 74:hiragana 75:katakana 76:hiragana-iroha 77:katakana-iroha 78:inline "
    "79:block 80:list-item 81:run-in 82:compact 83:marker 84:table "
    "85:inline-table 86:table-row-group 87:table-header-group 88:table-footer-group 89:table-row "
    "90:table-column-group "
    "91:table-column 92:table-cell 93:table-caption 94:auto 95:crosshair 96:default "
    "97:pointer 98:move 99:e-resize 100:ne-resize 101:nw-resize 102:n-resize "
    "103:se-resize 104:sw-resize 105:s-resize 106:w-resize 107:text 108:wait "
    "109:help 110:ltr 111:rtl 112:capitalize 113:uppercase 114:lowercase "
    "115:visible 116:collapse 117:above 118:absolute 119:always 120:avoid "
    "121:below 122:bidi-override 123:blink 124:both 125:caption 126:close-quote "
    "127:condensed 128:crop 129:cross 130:embed 131:expanded 132:extra-condensed "
    "133:extra-expanded 134:fixed 135:hand 136:hide 137:higher 138:icon "
    "139:invert 140:landscape 141:level 142:line-through 143:loud 144:lower "
    "145:menu 146:message-box 147:mix 148:narrower 149:no-close-quote 150:no-open-quote "
    "151:nowrap 152:open-quote 153:overline 154:portrait 155:pre 156:relative "
    "157:scroll 158:semi-condensed 159:semi-expanded 160:separate 161:show 162:small-caption "
    "163:static 164:static-position 165:status-bar 166:thick 167:thin 168:ultra-condensed "
    "169:ultra-expanded 170:underline 171:wider 172:-konq-normal 173:-konq-around-floats ";

// Splits on whitespace, so where the literals break across source lines makes no difference. Row
// order is kept, which lets the tests compare an index with an id.
std::vector<std::pair<int, std::string>> rowsOf(const char* text) {
    std::vector<std::pair<int, std::string>> rows;
    std::istringstream in(text);
    std::string row;
    while (in >> row) {
        // The first colon ends the id, so "24:color" becomes 24 and "color".
        const std::size_t colon = row.find(':');
        rows.emplace_back(std::stoi(row.substr(0, colon)), row.substr(colon + 1));
    }
    return rows;
}

// Shifts only a to z, by arithmetic and without the locale. Digits and hyphens pass through, so
// "font-size" becomes "FONT-SIZE" while "100" comes back unchanged; the value test depends on
// that.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Takes each property there and back: the lowercase and the uppercase spelling must both give the
// id, and the id must give back the lowercase spelling.
TEST(PropertyTable, EveryNameFindsItsRowInAnyCase) {
    const auto rows = rowsOf(kExpectedProperties);
    // Checked first and fatally: a row lost or fused in the expected text would shift the rows
    // behind it and bury the cause under many failures.
    ASSERT_EQ(rows.size(), 102u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, name] = rows[i];
        // Ids run from 1 without gaps, so row 0 holds id 1 and row 101 holds id 102. This checks
        // the expected text itself, apart from the lookups below.
        EXPECT_EQ(id, static_cast<int>(i) + 1) << "row " << i;
        EXPECT_EQ(lookupPropertyId(name.c_str()), id) << "row " << i << " " << name;
        EXPECT_EQ(lookupPropertyId(upper(name).c_str()), id) << "row " << i << " " << upper(name);
        const char* back = propertyNameOf(static_cast<PropertyId>(id));
        ASSERT_NE(back, nullptr) << "row " << i;
        EXPECT_STREQ(back, name.c_str()) << "row " << i;
    }
}

// Value names, unlike property names, match only in the exact case of the table. An uppercase
// spelling must therefore give 0, the answer for an unknown name.
TEST(ValueTable, EveryNameFindsItsRowExactly) {
    const auto rows = rowsOf(kExpectedValues);
    ASSERT_EQ(rows.size(), 173u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, name] = rows[i];
        EXPECT_EQ(id, static_cast<int>(i) + 1) << "row " << i;
        EXPECT_EQ(lookupValueId(name.c_str()), id) << "row " << i << " " << name;
        const std::string shouted = upper(name);
        // Names without letters, such as "100", are the same in uppercase and would rightly be
        // found, so the miss is expected only where the spelling changed.
        if (shouted != name) {
            EXPECT_EQ(lookupValueId(shouted.c_str()), 0) << "row " << i << " " << shouted;
        }
    }
}

// The named ids others switch on are the table's ids.
TEST(KeywordIds, NamedConstantsMatchTheTables) {
// The row list applies this macro to its rows, so the string lookup is compared with the named
// constant row by row. The id argument goes unused here; the numbers are pinned by the expected
// texts and the assertions below.
#define CHECK_PROPERTY(id, ident, name) EXPECT_EQ(lookupPropertyId(name), prop::ident) << name;
    CSSFILTER_PROPERTY_ROWS(CHECK_PROPERTY)
#undef CHECK_PROPERTY
#define CHECK_VALUE(id, ident, name) EXPECT_EQ(lookupValueId(name), value::ident) << name;
    CSSFILTER_VALUE_ROWS(CHECK_VALUE)
#undef CHECK_VALUE
    static_assert(prop::color == 24 && prop::fontSize == 34 && prop::padding == 102 && prop::float_ == 32);
    // Fixed numbers, checked when the test is compiled. The macro checks above compare names with
    // constants from the same row list and would not notice both moving together. The underscore
    // in auto_ is there because auto is a C++ keyword.
    static_assert(value::bold == 25 && value::weight100 == 29 && value::weight900 == 37 &&
                  value::auto_ == 94);
    // Pins the last value id, and the start of the shorthands at background, which is row 89 of
    // the expected properties.
    static_assert(value::konqAroundFloats == 173 && kFirstShorthand == prop::background);
}

// An input with its expected id, where 0 means no match. The name is a borrowed pointer, so a text
// built at run time has to outlive the array of cases.
struct LookupCase {
    const char* name;
    int id;
};

// Property names match in any case but otherwise character for character: no trimming, no
// prefixes, no underscore for a hyphen. The shortest name, "top", has 3 characters and the longest
// have 21, so texts of 2 and 22 characters probe just outside both bounds.
TEST(LookupPropertyId, Cases) {
    // A text of 1005 characters that begins with a real name; a lookup that compared only the
    // front would wrongly answer 24. It is a named local so that the pointer taken from it below
    // stays valid through the loop.
    const std::string longTail = std::string("color") + std::string(1000, 'x');
    const LookupCase cases[] = {
        {"top", 80},
        {"background-attachment", 1},
        {"MARGIN-TOP", 47},
        {"Font-Size", 34},
        {"text-decoration", 75},
        {"text_decoration", 0},
        {"font-sizes", 0},
        {"borde", 0},
        {"co", 0},                      // 2 characters
        {"background-attachments", 0},  // 22 characters
        {"text-decoration-colorx", 0},  // 22 characters, a 21-character name in front
        {" color", 0},
        {"color ", 0},
        {"", 0},
        {"\xC7OLOR", 0},  // a high byte that folds to another high byte
        {longTail.c_str(), 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lookupPropertyId(cases[i].name), cases[i].id) << "case " << i << " " << cases[i].name;
    }
    // The cast passes a null C string, which counts as an unknown name and gives 0, as the empty
    // text does.
    EXPECT_EQ(lookupPropertyId(static_cast<const char*>(nullptr)), 0);
}

// With a view the length decides where the name ends, not a terminating zero.
TEST(LookupPropertyId, ViewsAreBoundedByTheirLength) {
    // Only the first 5 characters count, so "colorful" is read as "color" and found; reading on to
    // the terminator would miss.
    EXPECT_EQ(lookupPropertyId(std::string_view("colorful", 5)), 24);
    EXPECT_EQ(lookupPropertyId(std::string_view("COLOR", 5)), 24);
    // The zero byte is one of the 7 characters. A lookup that stopped there would see "color" and
    // answer 24 instead of 0.
    EXPECT_EQ(lookupPropertyId(std::string_view("color\0x", 7)), 0);
    EXPECT_EQ(lookupPropertyId(std::string_view()), 0);
}

// Numeric names are matched as text rather than by range, so "900" is found and "950" is not. The
// longest value name, "decimal-leading-zero", has 20 characters, and the case with 21 lies just
// past it.
TEST(LookupValueId, Cases) {
    const LookupCase cases[] = {
        {"sub", 44},
        {"decimal-leading-zero", 62},
        {"none", 2},
        {"NONE", 0},
        {"None", 0},
        {"bold", 25},
        {"Bold", 0},
        {"100", 29},
        {"900", 37},
        {"950", 0},
        {"-konq-around-floats", 173},
        {"-konq-center", 55},
        {"no", 0},                     // 2 characters
        {"decimal-leading-zeros", 0},  // 21 characters
        {"bold ", 0},
        {"", 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lookupValueId(cases[i].name), cases[i].id) << "case " << i << " " << cases[i].name;
    }
    EXPECT_EQ(lookupValueId(static_cast<const char*>(nullptr)), 0);
    // Four characters of "boldly" spell "bold", so the view is found although the text goes on.
    EXPECT_EQ(lookupValueId(std::string_view("boldly", 4)), 25);
    // Here the counted zero byte makes the name five characters long, which no longer equals
    // "bold".
    EXPECT_EQ(lookupValueId(std::string_view("bold\0", 5)), 0);
}

// Valid ids are 1 to 102. The cases take both ends, their neighbours 0 and 103, and the extremes
// of a signed 16-bit number; an id outside the range must give a null pointer instead of reading
// past the table.
TEST(PropertyNameOf, Cases) {
    const std::pair<int, const char*> cases[] = {
        {0, nullptr},   {-1, nullptr},    {-32768, nullptr},
        {103, nullptr}, {32767, nullptr}, {1, "background-attachment"},
        {98, "font"},   {102, "padding"}, {24, "color"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const char* name = propertyNameOf(static_cast<PropertyId>(cases[i].first));
        if (cases[i].second == nullptr) {
            // The message is built only when the check fails, and then name is not null, so it can
            // be printed.
            EXPECT_EQ(name, nullptr) << "case " << i << " id " << cases[i].first << " gave " << name;
        } else {
            ASSERT_NE(name, nullptr) << "case " << i << " id " << cases[i].first;
            EXPECT_STREQ(name, cases[i].second) << "case " << i << " id " << cases[i].first;
        }
    }
}

}  // namespace
}  // namespace cssfilter
