/*
 * Checks the text and the return value of wsprintfA against tables of expected output. Each table
 * row calls format() while the table is being built, so the conversions have already run when the
 * loop starts to compare. Where the two platform sides disagree, a row carries both values and
 * here() picks the one for the running side. Below the output limit the returned count must equal
 * the text length; at the limit it is compared with fullOutputCount instead, because there the
 * sides count differently.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform_side.h"

namespace cssfilter::test {
namespace {

struct Formatted {
    std::string text;
    int returned;
};

// Runs one wsprintfA call on a local buffer and copies the text into a std::string, so a row stays
// valid after the buffer is gone. The 1100 bytes leave room beyond the 1024 that wsprintfA may
// write, NUL included. Arguments are taken by value, so string literals decay to pointers before
// they reach the variadic call, and each must already have the type its conversion reads.
template <typename... Args>
Formatted format(const char* pattern, Args... args) {
    char buffer[1100];
    int returned = wsprintfA(buffer, pattern, args...);
    return {buffer, returned};
}

// When the output reaches the limit, Windows returns the buffer size.
const Expected<int> fullOutputCount =
    differs(1023, 1024, "a full output: the stand-in counts the characters stored, Windows gives 1024");

TEST(Format, ConversionsTheFilterUses) {
    struct Case {
        Formatted got;
        Expected<std::string> expected;
    };
    const std::string name99(99, 'n');
    const Case cases[] = {
        {format(" %s {", "Heading_1"), std::string(" Heading_1 {")},
        {format(" %s {", name99.c_str()), " " + name99 + " {"},
        {format(" %s {", ""), std::string("  {")},
        {format("%s: '%s';", "font-family", "Times New Roman"),
         std::string("font-family: 'Times New Roman';")},
        {format("%s: %s;", "margin-left", "-0.5in"), std::string("margin-left: -0.5in;")},
        {format("%s: %s;", "", "100% \xe9"), std::string(": 100% \xe9;")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got.text, cases[i].expected.here()) << "row " << i;
        // Nothing is cut in these rows, so the count is the characters written, without the NUL.
        EXPECT_EQ(cases[i].got.returned, static_cast<int>(cases[i].got.text.size())) << "row " << i;
    }
}

TEST(Format, OtherConversions) {
    const char* const precisionZero =
        "precision 0 of %s: the stand-in prints nothing, Windows the whole text";
    struct Case {
        Formatted got;
        Expected<std::string> expected;
    };
    // A width pads but does not shorten: "abcd" under %3s stays whole. A precision does shorten,
    // even the text printed for a null pointer, so %.2s gives "(n". In %05d the sign counts
    // towards the width and comes before the zeros, so -42 becomes -0042. An unknown conversion
    // such as %q loses its percent sign and prints the letter.
    const Case cases[] = {
        {format("#%02x%02x%02x", 1, 0x23, 0xab), "#0123ab"},
        {format("#%02hx%02hx%02hx", 0xff, 0x10005, 0), "#ff1000500"},  // h does not shorten numbers
        {format("%d", -5), "-5"},
        {format("%i|%u", 7, 4294967295u), "7|4294967295"},
        {format("%d", INT_MIN), "-2147483648"},
        {format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {format("%.3d", 7), "007"},
        {format("%ld %lu %lx", LONG{-7}, DWORD{3000000000u}, DWORD{0xBEEF}), "-7 3000000000 beef"},
        {format("%hd|%hu", 0x18000, 0x18000), "98304|98304"},
        {format("%x %X %#x %#X", 255, 255, 255, 0), "ff FF 0xff 0X0"},
        {format("%c%3c%-3c|", 'a', 'b', 'c'), "a  bc  |"},
        {format("%.2s|%6s|%-6s|", "abc", "abc", "abc"), "ab|   abc|abc   |"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("100%% %q"), "100% q"},
        {format("%s", ""), ""},
        {format("%3s|%-2s|%.9s|", "abcd", "abc", "abc"), "abcd|abc|abc|"},
        {format("%.0s|", "abc"), differs<std::string>("|", "abc|", precisionZero)},
        {format("%.2s|%8s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
         "(n|  (null)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got.text, cases[i].expected.here()) << "row " << i << cases[i].expected.note();
        EXPECT_EQ(cases[i].got.returned, static_cast<int>(cases[i].got.text.size())) << "row " << i;
    }
}

TEST(Format, OutputStopsAt1024BytesWithTheNul) {
    std::string longText(2000, 'x');
    char buffer[1100];
    // A marker just past the 1024 bytes; one byte too many would overwrite it.
    buffer[1024] = 'G';
    EXPECT_EQ(wsprintfA(buffer, "ab%s", longText.c_str()), fullOutputCount.here()) << fullOutputCount.note();
    // The last of the 1024 bytes holds the NUL, so 1023 characters remain: "ab" and 1021 of the
    // 2000 x.
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'G');
    EXPECT_EQ(std::string(buffer, 3), "abx");
}

// Every way of producing characters stops at the same place: literal text,
// %s with and without padding, padding alone, and numbers.
TEST(Format, EveryPieceStopsAtTheLimit) {
    const std::string text(1500, 'x');
    // The 1020 characters leave room for three more, so 123456 is cut to 123.
    const std::string literal = std::string(1020, 'y') + "%d";
    struct Case {
        Formatted got;
        std::string expected;
    };
    // Padding before a value shrinks to what the value leaves free: 1021 spaces and "ab" make
    // 1023. Padding after a value fills the rest, so the final | of the %-1100s row is lost. A
    // field that fits keeps its full width: %1020s gives 1018 spaces and "ab", and the number
    // after it gets the last three places, "-98".
    const Case cases[] = {
        {format(text.c_str()), std::string(1023, 'x')},
        {format(literal.c_str(), 123456), std::string(1020, 'y') + "123"},
        {format("%s%s", text.c_str(), "z"), std::string(1023, 'x')},
        {format("%1500s", "ab"), std::string(1021, ' ') + "ab"},  // padding gives way to the value
        {format("%01500d", 12), std::string(1021, '0') + "12"},
        {format("x%1030s", "ab"), "x" + std::string(1020, ' ') + "ab"},
        {format("%1100s", text.c_str()), std::string(1023, 'x')},
        {format("%-1100s|", "ab"), "ab" + std::string(1021, ' ')},
        {format("%1020s%d", "ab", -98765), std::string(1018, ' ') + "ab-98"},
        {format("%s", std::string(1023, 'x').c_str()), std::string(1023, 'x')},  // exactly full
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got.text, cases[i].expected) << "row " << i;
        // The row that fits exactly expects the same count as the cut ones, so this count alone
        // does not show that text was lost.
        EXPECT_EQ(cases[i].got.returned, fullOutputCount.here()) << "row " << i << fullOutputCount.note();
    }
}

}  // namespace
}  // namespace cssfilter::test
