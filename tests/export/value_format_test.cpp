/*
 * Checks number-to-text conversion for CSS values against tables of inputs and exact outputs:
 * scaled decimals, twips as points and colours as hexadecimal. A last test covers the
 * fixed-capacity text type, from appending and filling it up to removing its last character.
 */
#include "export/value_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace cssfilter {
namespace {

TEST(FormatScaled, Values) {
    struct Case {
        std::int32_t value;
        std::int32_t divisor;
        const char* expected;
    };
    // Trailing zeros of the fraction are dropped, inner ones stay: 1230 gives 12.3 and 1205 gives
    // 12.05. For -5 the sign must survive although the whole part is 0. The lowest value is
    // written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {1200, 100, "12"},
        {1230, 100, "12.3"},
        {1205, 100, "12.05"},
        {-5, 100, "-0.05"},
        {150, 1, "150"},
        {0, 100, "0"},
        {0, 1, "0"},
        {-1200, 100, "-12"},
        {5, 100, "0.05"},
        {50, 100, "0.5"},
        {99, 100, "0.99"},
        {100, 100, "1"},
        {101, 100, "1.01"},
        {110, 100, "1.1"},
        {-283 * 5, 100, "-14.15"},
        {-150, 1, "-150"},
        {2147483647, 100, "21474836.47"},
        {-2147483647 - 1, 100, "-21474836.48"},
        {-2147483647 - 1, 1, "-2147483648"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_STREQ(formatScaled(cases[i].value, cases[i].divisor).c_str(), cases[i].expected)
            << "row " << i << ": " << cases[i].value << " / " << cases[i].divisor;
    }
}

TEST(PointsText, TwipsToPoints) {
    struct Case {
        std::int32_t twips;
        const char* expected;
    };
    // One point is 20 twips, so a twip is 0.05pt and 283 twips are 14.15pt. 65535 must stay
    // positive.
    const Case cases[] = {{240, "12pt"}, {30, "1.5pt"}, {283, "14.15pt"},     {-283, "-14.15pt"},  {0, "0pt"},
                          {1, "0.05pt"}, {2, "0.1pt"},  {32767, "1638.35pt"}, {65535, "3276.75pt"}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_STREQ(pointsText(cases[i].twips).c_str(), cases[i].expected)
            << "row " << i << ": " << cases[i].twips;
}

TEST(ColorText, RedGreenBlueFromTheLowBytes) {
    struct Case {
        std::uint32_t color;
        const char* expected;
    };
    // Red is the lowest byte and the top byte is ignored: 0x50ABCDEF gives ef, cd, ab.
    const Case cases[] = {{0x00000080, "#800000"}, {0x00FF0000, "#0000ff"}, {0x00123456, "#563412"},
                          {0x00FFFFFF, "#ffffff"}, {0x50ABCDEF, "#efcdab"}, {0, "#000000"}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_STREQ(colorText(cases[i].color).c_str(), cases[i].expected)
            << "row " << i << std::hex << ": " << cases[i].color;
}

TEST(ValueText, AppendsUpToItsCapacity) {
    ValueText text("underline ");
    text.append("line-through");
    EXPECT_STREQ(text.c_str(), "underline line-through");
    EXPECT_EQ(text.size(), 22u);
    // Starting from 22 characters, twenty appends reach the capacity only while it is 42 or less;
    // a larger one needs a longer loop.
    for (int i = 0; i < 20; ++i) text.append('x');
    EXPECT_EQ(text.size(), ValueText::capacity);
    EXPECT_EQ(std::string(text.c_str()),
              "underline line-through" + std::string(ValueText::capacity - 22, 'x'));
    text.dropLast();
    EXPECT_EQ(text.back(), 'x');
    EXPECT_EQ(text.size(), ValueText::capacity - 1);
    EXPECT_TRUE(ValueText().empty());
    EXPECT_STREQ(ValueText().c_str(), "");
}

}  // namespace
}  // namespace cssfilter
