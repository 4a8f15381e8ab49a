#include <gtest/gtest.h>

#include "platform/win32.h"

namespace cssfilter {
namespace {

TEST(SystemColors, ClassicDefaults) {
    struct Case {
        int index;
        DWORD expected;
    };
    const Case cases[] = {
        {COLOR_SCROLLBAR, 0x00C0C0C0},
        {COLOR_BACKGROUND, 0x00808000},
        {COLOR_ACTIVECAPTION, 0x00800000},
        {COLOR_WINDOW, 0x00FFFFFF},
        {COLOR_WINDOWTEXT, 0x00000000},
        {COLOR_CAPTIONTEXT, 0x00FFFFFF},
        {COLOR_HIGHLIGHT, 0x00800000},
        {COLOR_HIGHLIGHTTEXT, 0x00FFFFFF},
        {COLOR_BTNFACE, 0x00C0C0C0},
        {COLOR_3DFACE, 0x00C0C0C0},
        {COLOR_BTNSHADOW, 0x00808080},
        {COLOR_GRAYTEXT, 0x00808080},
        {COLOR_BTNHIGHLIGHT, 0x00FFFFFF},
        {COLOR_3DDKSHADOW, 0x00000000},
        {COLOR_INFOTEXT, 0x00000000},
        {COLOR_INFOBK, 0x00E1FFFF},
        {COLOR_MENUBAR, 0x00C0C0C0},
        {-1, 0},
        {31, 0},
        {1000, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(GetSysColor(cases[i].index), cases[i].expected)
            << "row " << i << " index " << cases[i].index;
    }
    for (int index = 0; index <= 30; ++index) {
        EXPECT_EQ(GetSysColor(index) & 0xFF000000u, 0u) << "index " << index;
    }
}

TEST(Cursor, WaitCursorIsATokenThatCanBeRestored) {
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "custom"), nullptr);

    HCURSOR original = SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(SetCursor(original), arrow);
}

}  // namespace
}  // namespace cssfilter
