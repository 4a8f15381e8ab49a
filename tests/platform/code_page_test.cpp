/*
 * Pins down conversions between code page 1252 and UTF-16, their buffer-size rules, and the ANSI
 * length, copy, compare and lower-case calls. The tables serve both Windows and an emulation of
 * it: an Expected value is either common to the two or built by differs, with the emulated result
 * first, the Windows result second and a note on the reason. here() picks the value for the side
 * being run, and note() adds the reason to a failure message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform_side.h"

namespace cssfilter::test {
namespace {

// One unit per byte is enough room because 1252 is a single-byte code page. The length is passed
// explicitly, so no terminating NUL is converted or counted.
std::u16string toWide(const std::string& bytes) {
    WideText units(bytes.size(), 0);
    int got = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), units.data(),
                                  static_cast<int>(units.size()));
    EXPECT_EQ(got, static_cast<int>(bytes.size()));
    return std::u16string(units.begin(), units.end());
}

std::string toAnsi(const std::u16string& text, BOOL* usedDefault) {
    const WideText units = utf16(text);
    // Two bytes per unit leave spare room, and the extra one keeps the buffer non-empty for empty
    // text. A result of 0 then shrinks the string to nothing.
    std::string bytes(2 * units.size() + 1, '\0');
    int got = WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()), bytes.data(),
                                  static_cast<int>(bytes.size()), nullptr, usedDefault);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

TEST(CodePage, HighControlRowMapsLikeWindows) {
    // Entry i belongs to byte 0x80 + i, so 0x80 becomes U+20AC. Five bytes, 0x81, 0x8D, 0x8F, 0x90
    // and 0x9D, have no character of their own and map to the control with the same number.
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int i = 0; i < 32; ++i) {
        std::string byte(1, static_cast<char>(0x80 + i));
        std::u16string wide = toWide(byte);
        EXPECT_EQ(static_cast<int>(wide[0]), static_cast<int>(expected[i]))
            << "byte 0x" << std::hex << 0x80 + i;
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        std::u16string wide = toWide(byte);
        // Outside 0x80 to 0x9F the unit equals the byte; that row is left to the table in the test
        // above.
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(static_cast<int>(wide[0]), b) << "byte " << b;
        }
        // Starting from TRUE proves that the call clears the flag itself.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toAnsi(wide, &usedDefault), byte) << "byte " << b;
        EXPECT_FALSE(usedDefault) << "byte " << b;
    }
}

TEST(CodePage, UnitsWithoutAnAnsiFormBecomeTheDefaultCharacter) {
    const char* const bestFit =
        "Windows maps some characters to a look-alike by best fit; the stand-in does not";
    struct Case {
        std::u16string wide;
        Expected<std::string> ansi;
        Expected<bool> usedDefault;
    };
    // The literal "\x80" "5" is split because a hex escape would otherwise take in the 5 as
    // another digit. U+0080 and U+009F become "?" since bytes 0x80 and 0x9F stand for other
    // characters, whereas U+0081 keeps its byte. The row D800 D800 DC00 gives three marks: one for
    // the lone surrogate and two for the pair.
    const Case cases[] = {
        {u"Heading 1", std::string("Heading 1"), false},
        {u"\u00e9t\u00e9", std::string("\xe9t\xe9"), false},
        {u"\u20ac5",
         std::string("\x80"
                     "5"),
         false},
        {u"\u0080\u009f", std::string("??"), true},  // controls without a 1252 byte
        {u"\u0081\u008d\u008f\u0090\u009d", std::string("\x81\x8d\x8f\x90\x9d"), false},
        {u"\ufffd\u4e2d", std::string("??"), true},
        // Each unit of a surrogate pair, and each lone surrogate, is one character.
        {u"a\U0001F600b", std::string("a??b"), true},
        {std::u16string(u"x") + char16_t(0xD800) + u"y", std::string("x?y"), true},
        {std::u16string(1, char16_t(0xDC00)), std::string("?"), true},
        {std::u16string(1, char16_t(0xD800)) + char16_t(0xD800) + char16_t(0xDC00), std::string("???"), true},
        {u"\u0100", differs<std::string>("?", "A", bestFit), differs(true, false, bestFit)},
        {u"\uff03\u2212", differs<std::string>("??", "#-", bestFit), differs(true, false, bestFit)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The flag starts as the opposite of the expected answer, so a call that leaves it
        // untouched fails the row.
        BOOL usedDefault = !cases[i].usedDefault.here();
        EXPECT_EQ(toAnsi(cases[i].wide, &usedDefault), cases[i].ansi.here())
            << "row " << i << cases[i].ansi.note();
        EXPECT_EQ(usedDefault != FALSE, cases[i].usedDefault.here())
            << "row " << i << cases[i].usedDefault.note();
    }
    // The caller's default character replaces each unit, and no flag asks
    // for the used-default answer.
    char out[4] = {};
    const char star = '*';
    // Three units go in, U+4E2D and the two halves of the pair, so three stars come out. No NUL is
    // written for an explicit length; the zeroed fourth element ends the string.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, utf16(u"\u4e2d\U0001F600").c_str(), 3, out, 4, &star, nullptr),
              3);
    EXPECT_STREQ(out, "***");
}

TEST(CodePage, BufferSizesFollowWin32Rules) {
    // Both buffers are shared by the rows below. The calls run in row order while the table is
    // being initialised, so reordering rows can change what the checks after the loop find.
    char narrow[8] = "#######";
    WCHAR wide[8] = {};
    struct Case {
        const char* what;
        int result;
        Expected<int> expected;
    };
    const char* const otherPages = "Windows converts other code pages too; the stand-in knows only 1252";
    // With length -1 the terminator is converted too: "abc" needs 4 places, and a surrogate pair
    // needs 2 + 1 = 3. A null output with size 0 asks for the needed size, while too little room,
    // 3 places for those 4, returns 0.
    const Case cases[] = {
        {"-1 counts the NUL (to wide)", MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4},
        {"-1 counts the NUL (to ansi)",
         WideCharToMultiByte(CP_ACP, 0, utf16(u"abc").c_str(), -1, nullptr, 0, nullptr, nullptr), 4},
        {"size query of a pair",
         WideCharToMultiByte(CP_ACP, 0, utf16(u"\U0001F600").c_str(), -1, nullptr, 0, nullptr, nullptr), 3},
        {"explicit length (to wide)", MultiByteToWideChar(CP_ACP, 0, "abcdef", 3, nullptr, 0), 3},
        {"too small (to wide)", MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0},
        {"too small (to ansi)",
         WideCharToMultiByte(CP_ACP, 0, utf16(u"abc").c_str(), -1, narrow, 3, nullptr, nullptr), 0},
        {"exact fit (to ansi)",
         WideCharToMultiByte(CP_ACP, 0, utf16(u"abc").c_str(), -1, narrow, 4, nullptr, nullptr), 4},
        {"exact fit (to wide)", MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4},
        {"code page 1252 by number", MultiByteToWideChar(1252, 0, "a", 1, nullptr, 0), 1},
        {"other code page", MultiByteToWideChar(437, 0, "a", 1, wide, 8), differs(0, 1, otherPages)},
        {"other code page (to ansi)",
         WideCharToMultiByte(437, 0, utf16(u"a").c_str(), 1, narrow, 8, nullptr, nullptr),
         differs(0, 1, otherPages)},
        {"zero length", MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8), 0},
        {"null text", WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrow, 8, nullptr, nullptr), 0},
        {"null output with room", MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 8), 0},
        {"strict flag never fails in 1252",
         MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x81\x8d", 2, wide, 8), 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result, cases[i].expected.here())
            << "row " << i << " " << cases[i].what << cases[i].expected.note();
    }
    // Still the text of the exact-fit row. Where code page 437 is converted, that row only writes
    // "a" over the "a" already there.
    EXPECT_STREQ(narrow, "abc");
    // The strict row is the last to write here and stores two units without a NUL, so exactly two
    // are compared.
    EXPECT_EQ(std::u16string(wide, wide + 2), u"\u0081\u008d");
}

// What the strict UTF-8 conversion does is held to the same rows on both
// sides in utf8_input_test.cpp; the replacing one is not emulated.
TEST(CodePage, Utf8OnlyWithTheStrictFlag) {
    WCHAR wide[4] = {};
    const Expected<int> replacing =
        differs(0, 1, "Windows also converts UTF-8 without the strict flag; the stand-in refuses it");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, 4), replacing.here()) << replacing.note();
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a", 1, wide, 4), 1);
}

TEST(AnsiStrings, LengthsCopyAndCompare) {
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA("four"), 4);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(utf16(u"f\u00fcnf!").c_str()), 5);
    char copy[8] = "xxxxxxx";
    EXPECT_EQ(lstrcpyA(copy, "abc"), copy);
    // Compared by length to look past the NUL: the copy writes "abc" and its terminator, and the
    // fifth byte keeps its old x.
    EXPECT_EQ(std::string(copy, 5), std::string("abc\0x", 5));
    EXPECT_EQ(lstrcpyA(nullptr, "abc"), nullptr);
    struct Case {
        const char* a;
        const char* b;
        Expected<int> expected;
    };
    const char* const linguistic = "Windows orders words linguistically; the stand-in compares bytes";
    // Null sorts before even the empty string and equals another null. A string that is a prefix
    // of the other is the smaller. On the emulated side bytes compare as unsigned: 0xE9 is above
    // "z" (0x7A), though a signed char would put it below.
    const Case cases[] = {
        {"Arial", "Arial", 0},
        {"b", "a", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"A", "b", -1},
        {nullptr, "", -1},
        {nullptr, nullptr, 0},
        {"x", nullptr, 1},
        {"Arial", "arial", differs(-1, 1, linguistic)},
        {"\xe9", "z", differs(1, -1, linguistic)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lstrcmpA(cases[i].a, cases[i].b), cases[i].expected.here())
            << "row " << i << cases[i].expected.note();
    }
}

TEST(AnsiStrings, CharLowerFollowsWindows1252) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The characters @ [ ` { sit directly beside the ASCII letter ranges and catch off-by-one
    // bounds. Among the high bytes, 0xD7 and 0xDF lie in or next to the capitals yet stay as they
    // are, and 0x9F turns into 0xFF, which no fixed offset shared with 0x8A to 0x9A would give.
    const Case cases[] = {
        {"FONT-Size", "font-size"},
        {"@[`{", "@[`{"},
        {"\xc0\xc9\xd6\xd7\xd8\xde\xdf", "\xe0\xe9\xf6\xd7\xf8\xfe\xdf"},
        {"\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff"},
        {"\x9a\xe0\xff\x80\x83", "\x9a\xe0\xff\x80\x83"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string text = cases[i].input;
        // Lowering happens in place and returns the same pointer, so the literal is first copied
        // into a writable string.
        EXPECT_EQ(CharLowerA(text.data()), text.data()) << "row " << i;
        EXPECT_EQ(text, cases[i].expected) << "row " << i << " input [" << cases[i].input << "]";
    }
    // A value below 0x10000 is one character, not a pointer.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(CharLowerA(reinterpret_cast<LPSTR>(UINT_PTR{'Q'}))), UINT_PTR{'q'});
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(CharLowerA(reinterpret_cast<LPSTR>(UINT_PTR{0xC9}))),
              UINT_PTR{0xE9});
}

}  // namespace
}  // namespace cssfilter::test
