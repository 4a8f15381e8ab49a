// Value texts as number and unit, twips, and the font-size keywords.
#include "vocab/lengths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>

namespace cssfilter {
namespace {

// The expected parts of one parsed text. The keyword is filled only with the unit SizeKeyword and
// keeps the spelling of the input, so "Large" stays "Large".
struct LengthCase {
    std::string text;
    double value;
    UnitCode unit;
    const char* keyword;
};

// Turns the unit into an int so that a failed check prints a plain number, also for a value
// outside the enumeration.
int code(UnitCode unit) {
    return static_cast<int>(unit);
}

// Text before the number is skipped, so "abc12px" gives 12. A sign counts only directly before the
// number: "a-1px" is -1 but "- 2px" is 2. The number ends at the first character that cannot
// continue it. Whatever follows must be a whole unit in any case, or the unit is None and the
// number is still kept, as in "12pts".
TEST(ParseLength, Cases) {
    const LengthCase cases[] = {
        {"2em", 2, UnitCode::Em, ""},
        {"-1.5mm", -1.5, UnitCode::Mm, ""},
        {"50%", 50, UnitCode::Percent, ""},
        {"12PT", 12, UnitCode::Pt, ""},
        {"12pt", 12, UnitCode::Pt, ""},
        {"3px", 3, UnitCode::Px, ""},
        {"1cm", 1, UnitCode::Cm, ""},
        {"2pc", 2, UnitCode::Pc, ""},
        {"1In", 1, UnitCode::In, ""},
        {"1.5EM", 1.5, UnitCode::Em, ""},
        {"12 pt", 12, UnitCode::None, ""},  // the unit is not trimmed
        {"12px ", 12, UnitCode::None, ""},
        {"12pts", 12, UnitCode::None, ""},
        {"1e3pt", 1, UnitCode::None, ""},
        {"12", 0, UnitCode::None, ""},  // a bare number is not kept
        {"1.5", 0, UnitCode::None, ""},
        {".", 0, UnitCode::None, ""},
        {"--2px", -2, UnitCode::Px, ""},
        {"+2px", 2, UnitCode::Px, ""},
        {"- 2px", 2, UnitCode::Px, ""},
        {"a-1px", -1, UnitCode::Px, ""},
        {"abc12px", 12, UnitCode::Px, ""},
        {".5in", 0.5, UnitCode::In, ""},
        {"-.5cm", -0.5, UnitCode::Cm, ""},
        {"5.pc", 5, UnitCode::Pc, ""},
        {"1.2.3pt", 1.2, UnitCode::Pt, ""},
        {".pt", 0, UnitCode::Pt, ""},  // a lone full stop reads as 0
        {"-.pt", 0, UnitCode::Pt, ""},
        {"0.1pt", 0.1, UnitCode::Pt, ""},
        {"Large", 0, UnitCode::SizeKeyword, "Large"},
        {"MEDIUM", 0, UnitCode::SizeKeyword, "MEDIUM"},
        {"X-LARGE", 0, UnitCode::SizeKeyword, "X-LARGE"},
        {"xx-small", 0, UnitCode::SizeKeyword, "xx-small"},
        {"medium ", 0, UnitCode::None, ""},
        {"thin", 0, UnitCode::None, ""},
        {"larger", 0, UnitCode::None, ""},
        {"", 0, UnitCode::None, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LengthValue got = parseLength(cases[i].text);
        // Compared exactly, not within a tolerance: the text "0.1pt" has to give the same double
        // as the literal 0.1.
        EXPECT_EQ(got.value, cases[i].value) << "case " << i << " \"" << cases[i].text << "\"";
        EXPECT_EQ(code(got.unit), code(cases[i].unit)) << "case " << i << " \"" << cases[i].text << "\"";
        EXPECT_EQ(got.keyword, cases[i].keyword) << "case " << i << " \"" << cases[i].text << "\"";
    }
    // A null pointer reads like the empty text: value 0 and no unit.
    const LengthValue none = parseLength(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(code(none.unit), code(UnitCode::None));
}

// Numbers give the double the C locale's strtod gives, also where rounding is
// close and for digit strings beyond the double range.
TEST(ParseLength, NumbersAreCorrectlyRounded) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
    // 9007199254740992. With .0000000001 added it lies above the middle and must round up to
    // 9007199254740994, so no digit may be dropped early. The last four literals have no commas
    // between them and form one number near the top of the double range.
    const char* numbers[] = {
        "0.1",
        "3.14159",
        "1.7976931348623157",
        "123456789.987654321",
        "9007199254740993",
        "9007199254740993.0000000001",
        "0.1000000000000000055511151231257827021181583404541015625",
        "2.2250738585072011",
        "4.9406564584124654",
        "0.30000000000000004",
        "72.27",
        "-0.0",
        "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
        "171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075"
        "868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026"
        "184124858368",
    };
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        const double expected = std::strtod(numbers[i], nullptr);  // the tests run in the C locale
        // The unit is added because the parser does not keep a bare number; strtod reads the same
        // digits without it.
        EXPECT_EQ(parseLength(std::string(numbers[i]) + "pt").value, expected)
            << "case " << i << " " << numbers[i];
    }
    // A 1 with 400 zeros is far above the largest double, about 1.8e308. It becomes infinity with
    // its sign kept, not an error or 0, and toTwips has to cope with that.
    const LengthValue huge = parseLength("1" + std::string(400, '0') + "pt");
    EXPECT_EQ(huge.value, std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseLength("-1" + std::string(400, '0') + "pt").value,
              -std::numeric_limits<double>::infinity());
    // The opposite end: 10 to the power -401 is below the smallest positive double, about
    // 4.9e-324, and reads as 0.
    EXPECT_EQ(parseLength("0." + std::string(400, '0') + "1pt").value, 0);
}

struct TwipsCase {
    double value;
    UnitCode unit;
    std::int64_t twips;
};

// A twip is a twentieth of a point, 1440 to the inch. Fractions are cut towards zero: 1 cm is 1440
// / 2.54 = 566.9 and gives 566, and -1.5 px is -22.5 and gives -22. Units without an absolute
// size, and unknown ones, give 0.
TEST(ToTwips, Table) {
    // Results beyond the 64-bit range stop at its ends, since converting such a double to an
    // integer is undefined in C++. For example 4.7e17 pt would be 9.4e18 twips, above the maximum
    // of about 9.22e18. NaN gives 0.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const TwipsCase cases[] = {
        {1, UnitCode::Pt, 20},
        {1, UnitCode::Px, 15},
        {3, UnitCode::Px, 45},
        {96, UnitCode::Px, 1440},
        {1, UnitCode::Cm, 566},
        {1, UnitCode::Mm, 56},
        {1, UnitCode::Pc, 240},
        {1, UnitCode::In, 1440},
        {2.54, UnitCode::Cm, 1440},
        {25.4, UnitCode::Mm, 1440},
        {0.5, UnitCode::Cm, 283},
        {-0.5, UnitCode::Cm, -283},
        {0.5, UnitCode::In, 720},
        {1.2, UnitCode::Pt, 24},
        {1.5, UnitCode::Px, 22},
        {-1.5, UnitCode::Px, -22},
        {0, UnitCode::SizeKeyword, -220},
        {1, UnitCode::Em, 0},
        {1, UnitCode::Percent, 0},
        {1, UnitCode::None, 0},
        {1, static_cast<UnitCode>(42), 0},
        {1e300, UnitCode::Pt, kMax},
        {-1e300, UnitCode::In, kMin},
        {inf, UnitCode::Px, kMax},
        {-inf, UnitCode::Mm, kMin},
        {std::nan(""), UnitCode::Pt, 0},
        {4.7e17, UnitCode::Pt, kMax},
        {1e4, UnitCode::SizeKeyword, kMin},
        {-1e4, UnitCode::SizeKeyword, 0},
        {std::nan(""), UnitCode::SizeKeyword, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(toTwips(cases[i].value, cases[i].unit), cases[i].twips)
            << "case " << i << ": " << cases[i].value << " unit " << code(cases[i].unit);
    }
}

// Runs both steps together, from text to twips. "Large" gives -220, the medium size, because the
// parser leaves the value at 0 for a keyword; the step has to come from fontSizeStep.
TEST(ToTwips, FromValueTexts) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"2.54cm", 1440}, {"25.4mm", 1440}, {"1in", 1440},   {".5in", 720}, {"1.2.3pt", 24},
        {"12pt", 240},    {"96px", 1440},   {"Large", -220}, {"2em", 0},    {"50%", 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(toTwips(parseLength(cases[i].first)), cases[i].second)
            << "case " << i << " " << cases[i].first;
    }
}

// Steps count from medium at 0, and each step multiplies the size by 1.2: 220, then 264, then
// 316.8 cut to 316. Sizes made from keywords are negative, unlike ordinary lengths.
TEST(FontSize, KeywordsStepsAndSizes) {
    const struct {
        const char* keyword;
        int step;
        std::int64_t size;
    } cases[] = {
        {"xx-small", -3, -127}, {"x-small", -2, -152}, {"small", -1, -183},   {"medium", 0, -220},
        {"large", 1, -264},     {"x-large", 2, -316},  {"xx-large", 3, -380},
    };
    // Fatal on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(FontSizeKeywords.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(FontSizeKeywords[i], cases[i].keyword) << "row " << i;
        const int step = fontSizeStep(cases[i].keyword);
        EXPECT_EQ(step, cases[i].step) << "row " << i << " " << cases[i].keyword;
        EXPECT_EQ(toTwips(step, UnitCode::SizeKeyword), cases[i].size)
            << "row " << i << " " << cases[i].keyword;
    }
    // Steps are found only for the exact lowercase spelling, although parseLength accepts these
    // keywords in any case. An unknown word gives 0, the same as "medium", so the result alone
    // does not tell the two apart.
    const char* noStep[] = {"MEDIUM", "X-LARGE", "Large", "", "huge", "xx-large ", " small", "smaller"};
    for (std::size_t i = 0; i < std::size(noStep); ++i) {
        EXPECT_EQ(fontSizeStep(noStep[i]), 0) << "case " << i << " " << noStep[i];
    }
    EXPECT_EQ(fontSizeStep(static_cast<const char*>(nullptr)), 0);
}

}  // namespace
}  // namespace cssfilter
