/*
 * Checks the system colours and the standard cursors. The colour test walks a table of GetSysColor
 * indexes and compares each answer with the value for the running side. The cursor test loads two
 * standard cursors and swaps them through SetCursor, which returns the cursor it replaces, so each
 * call confirms the one before it. Its last call puts back the cursor found at the start.
 */
#include <gtest/gtest.h>

#include "platform_side.h"

namespace cssfilter::test {
namespace {

// The stand-in gives the classic defaults; Windows gives the colours of the
// user's scheme, and a fresh Wine prefix has Wine's own.
TEST(SystemColors, DefaultsOfEachSide) {
    const char* const scheme =
        "the stand-in has the classic defaults, Windows the scheme's colour (Wine's here)";
    struct Case {
        int index;
        Expected<DWORD> color;
    };
    // Colours are COLORREF values, 0x00BBGGRR, with red in the lowest byte: 0x800000 is a dark
    // blue and 0xE1FFFF a pale yellow. The last three indexes lie outside the valid range and give
    // 0, which is also plain black, so a result of 0 does not tell an error from a colour.
    const Case cases[] = {
        {COLOR_SCROLLBAR, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {COLOR_BACKGROUND, differs<DWORD>(0x808000, 0x956F25, scheme)},
        {COLOR_ACTIVECAPTION, differs<DWORD>(0x800000, 0xFA9632, scheme)},
        {COLOR_INACTIVECAPTION, DWORD{0x808080}},
        {COLOR_MENU, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {COLOR_WINDOW, DWORD{0xFFFFFF}},
        {COLOR_WINDOWFRAME, differs<DWORD>(0x000000, 0x9E9E9E, scheme)},
        {COLOR_MENUTEXT, DWORD{0x000000}},
        {COLOR_WINDOWTEXT, DWORD{0x000000}},
        {COLOR_CAPTIONTEXT, differs<DWORD>(0xFFFFFF, 0x000000, scheme)},
        {COLOR_ACTIVEBORDER, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {COLOR_INACTIVEBORDER, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {COLOR_APPWORKSPACE, DWORD{0x808080}},
        {COLOR_HIGHLIGHT, differs<DWORD>(0x800000, 0xFA9630, scheme)},
        {COLOR_HIGHLIGHTTEXT, DWORD{0xFFFFFF}},
        {COLOR_BTNFACE, differs<DWORD>(0xC0C0C0, 0xF5F5F5, scheme)},
        {COLOR_BTNSHADOW, differs<DWORD>(0x808080, 0xA6A6A6, scheme)},
        {COLOR_GRAYTEXT, differs<DWORD>(0x808080, 0xA6A6A6, scheme)},
        {COLOR_BTNTEXT, DWORD{0x000000}},
        {COLOR_INACTIVECAPTIONTEXT, differs<DWORD>(0xC0C0C0, 0xC8C8C8, scheme)},
        {COLOR_BTNHIGHLIGHT, DWORD{0xFFFFFF}},
        {COLOR_3DDKSHADOW, differs<DWORD>(0x000000, 0x6A6A6A, scheme)},
        {COLOR_3DLIGHT, differs<DWORD>(0xC0C0C0, 0xE3E3E3, scheme)},
        {COLOR_INFOTEXT, DWORD{0x000000}},
        {COLOR_INFOBK, differs<DWORD>(0xE1FFFF, 0xFFFFFF, scheme)},
        {25 /* reserved */, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {COLOR_HOTLIGHT, differs<DWORD>(0x800000, 0xE0E0E0, scheme)},
        {COLOR_GRADIENTACTIVECAPTION, differs<DWORD>(0xD08410, 0xFA9632, scheme)},
        {COLOR_GRADIENTINACTIVECAPTION, differs<DWORD>(0xB5B5B5, 0x808080, scheme)},
        {COLOR_MENUHILIGHT, differs<DWORD>(0x800000, 0xFA9630, scheme)},
        {COLOR_MENUBAR, differs<DWORD>(0xC0C0C0, 0xFFFFFF, scheme)},
        {-1, DWORD{0}},
        {31, DWORD{0}},
        {1000, DWORD{0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(GetSysColor(cases[i].index), cases[i].color.here())
            << "row " << i << " index " << cases[i].index << cases[i].color.note();
    }
}

TEST(Cursor, WaitCursorIsATokenThatCanBeRestored) {
    // A null instance asks for the system's predefined cursors.
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(wait, arrow);
    // Loading a standard cursor again gives the same shared handle, so the test destroys none of
    // them.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    // This packs a number into the name pointer. Neither a number that belongs to no standard
    // cursor nor a text name can be found without a module, so both give null.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "custom"), nullptr);

    // The earlier cursor may be null if none was set, so it is kept for the end but not checked.
    HCURSOR original = SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(SetCursor(original), arrow);
}

}  // namespace
}  // namespace cssfilter::test
