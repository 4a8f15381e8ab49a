// Strict UTF-8 input, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS):
// built natively against the stand-in and for Windows against the real call
// under Wine, so the two are held to the same rows.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace cssfilter {
namespace {

// The units the strict conversion gives for `utf8`, or nothing when it
// refuses it. The size query and the conversion must agree.
std::optional<std::u16string> strictUtf8(const std::string& utf8) {
    const int bytes = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
    std::vector<WCHAR> wide(16, '#');
    const int got = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(), 16);
    EXPECT_EQ(got, needed) << "size query and conversion differ";
    if (got <= 0) return std::nullopt;
    return std::u16string(wide.begin(), wide.begin() + got);
}

TEST(StrictUtf8, WellFormedAndIllFormedSequences) {
    struct Case {
        std::string utf8;
        std::optional<std::u16string> wide;  // nothing: refused
    };
    const std::nullopt_t refused = std::nullopt;
    const Case cases[] = {
        {"ab", u"ab"},
        // The first and last code point of each length, around the surrogates.
        {"\xc2\x80\xdf\xbf", u"\u0080\u07ff"},
        {"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", u"\u0800\ud7ff\ue000\uffff"},
        {"\xef\xbb\xbf\xe2\x82\xac", u"\ufeff\u20ac"},
        {"\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", u"\U00010000\U0001F600\U0010FFFF"},
        // Overlong forms.
        {"\xc0\xaf", refused},
        {"\xc1\xbf", refused},
        {"\xe0\x9f\xbf", refused},
        {"\xf0\x8f\xbf\xbf", refused},
        {std::string("\xc0\x80", 2), refused},
        // Encoded surrogates, alone or as a pair.
        {"\xed\xa0\x80", refused},
        {"\xed\xbf\xbf", refused},
        {"\xed\xa0\xbd\xed\xb8\x80", refused},
        // Beyond U+10FFFF, and leads no sequence may have.
        {"\xf4\x90\x80\x80", refused},
        {"\xf5\x80\x80\x80", refused},
        {"\xf8\x88\x80\x80\x80", refused},
        {"\xfe", refused},
        {"\xff", refused},
        // A stray continuation byte, and sequences cut short by the end or
        // by the next character.
        {"a\x80", refused},
        {"\xc3", refused},
        {"\xe2\x82", refused},
        {"\xf0\x9f\x98", refused},
        {"\xe2\x82z", refused},
        {"\xc3\xa9\xc3", refused},
        {"\xf0\x9f\x98\x80\xf0\x9f", refused},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(strictUtf8(cases[i].utf8), cases[i].wide) << "row " << i;
    }
}

TEST(StrictUtf8, LengthsAndBufferSizes) {
    WCHAR wide[4] = {'#', '#', '#', '#'};
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"-1 counts the NUL", MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc3\xa9", -1, nullptr, 0),
         2},
        {"a pair needs two units",
         MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xf0\x9f\x98\x80", 4, nullptr, 0), 2},
        {"a length that cuts a sequence",
         MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc3\xa9", 1, wide, 4), 0},
        {"too small", MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc3\xa9z", 3, wide, 1), 0},
        {"exact fit", MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xc3\xa9", -1, wide, 3), 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result, cases[i].expected) << "row " << i << " " << cases[i].what;
    }
    EXPECT_EQ(std::u16string(wide, wide + 4), std::u16string(u"a\u00e9\0#", 4));
}

}  // namespace
}  // namespace cssfilter
