#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/win32.h"

namespace cssfilter {
namespace {

struct Formatted {
    std::string text;
    int returned;
};

template <typename... Args>
Formatted format(const char* pattern, Args... args) {
    char buffer[1100];
    int returned = wsprintfA(buffer, pattern, args...);
    return {buffer, returned};
}

TEST(Format, ConversionsTheFilterUses) {
    struct Case {
        Formatted got;
        const char* expected;
    };
    const Case cases[] = {
        {format(" %s {", "Heading_1"), " Heading_1 {"},
        {format("%s: '%s';", "font-family", "Times"), "font-family: 'Times';"},
        {format("#%02x%02x%02x", 1, 0x23, 0xab), "#0123ab"},
        {format("#%02hx%02hx%02hx", 0xff, 0x10005, 0), "#ff0500"},
        {format("%d", -5), "-5"},
        {format("%i|%u", 7, 4294967295u), "7|4294967295"},
        {format("%d", INT_MIN), "-2147483648"},
        {format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {format("%.3d", 7), "007"},
        {format("%ld %lu %lx", LONG{-7}, DWORD{3000000000u}, DWORD{0xBEEF}), "-7 3000000000 beef"},
        {format("%hd", 0x18000), "-32768"},
        {format("%x %X %#x %#X", 255, 255, 255, 0), "ff FF 0xff 0"},
        {format("%c%3c%-3c|", 'a', 'b', 'c'), "a  bc  |"},
        {format("%.2s|%6s|%-6s|", "abc", "abc", "abc"), "ab|   abc|abc   |"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("100%% %q"), "100% q"},
        {format("%s", ""), ""},
        {format("%3s|%-2s|%.9s|%.0s|", "abcd", "abc", "abc", "abc"), "abcd|abc|abc||"},
        {format("%.2s|%8s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
         "(n|  (null)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got.text, cases[i].expected) << "row " << i;
        EXPECT_EQ(cases[i].got.returned, static_cast<int>(cases[i].got.text.size())) << "row " << i;
    }
}

TEST(Format, OutputStopsAt1024BytesWithTheNul) {
    std::string longText(2000, 'x');
    char buffer[1100];
    buffer[1024] = 'G';
    EXPECT_EQ(wsprintfA(buffer, "ab%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'G');
    EXPECT_EQ(std::string(buffer, 3), "abx");
}

// Every way of producing characters stops at the same place: literal text,
// %s with and without padding, padding alone, and numbers.
TEST(Format, EveryPieceStopsAtTheLimit) {
    const std::string text(1500, 'x');
    const std::string literal = std::string(1020, 'y') + "%d";
    struct Case {
        Formatted got;
        std::string expected;
    };
    const Case cases[] = {
        {format(text.c_str()), std::string(1023, 'x')},
        {format(literal.c_str(), 123456), std::string(1020, 'y') + "123"},
        {format("%s%s", text.c_str(), "z"), std::string(1023, 'x')},
        {format("%1500s", "ab"), std::string(1023, ' ')},
        {format("%1100s", text.c_str()), std::string(1023, 'x')},
        {format("%-1100s|", "ab"), "ab" + std::string(1021, ' ')},
        {format("%1020s%d", "ab", -98765), std::string(1018, ' ') + "ab-98"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got.text, cases[i].expected) << "row " << i;
        EXPECT_EQ(cases[i].got.returned, 1023) << "row " << i;
    }
}

}  // namespace
}  // namespace cssfilter
