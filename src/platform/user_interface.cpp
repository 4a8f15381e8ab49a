// Cursor and system colour calls. There is no screen: cursors are tokens, and
// the system colours are the classic Windows defaults (README.md lists them).
#include <iterator>

#include "platform/win32.h"

namespace {

// The predefined cursors LoadCursorA knows; a cursor handle is the address of
// its row, so each one is distinct and non-null.
struct CursorRow {
    WORD id;
};
constexpr CursorRow kCursors[] = {{32512}, {32513}, {32514}, {32650}};  // arrow, I-beam, wait, app starting

// Classic defaults as 0x00BBGGRR, by index 0..30.
constexpr COLORREF kSystemColors[] = {
    0x00C0C0C0,  //  0 scroll bar
    0x00808000,  //  1 desktop background (teal)
    0x00800000,  //  2 active caption (navy)
    0x00808080,  //  3 inactive caption
    0x00C0C0C0,  //  4 menu
    0x00FFFFFF,  //  5 window
    0x00000000,  //  6 window frame
    0x00000000,  //  7 menu text
    0x00000000,  //  8 window text
    0x00FFFFFF,  //  9 caption text
    0x00C0C0C0,  // 10 active border
    0x00C0C0C0,  // 11 inactive border
    0x00808080,  // 12 application workspace
    0x00800000,  // 13 highlight (navy)
    0x00FFFFFF,  // 14 highlight text
    0x00C0C0C0,  // 15 button face
    0x00808080,  // 16 button shadow
    0x00808080,  // 17 grey text
    0x00000000,  // 18 button text
    0x00C0C0C0,  // 19 inactive caption text
    0x00FFFFFF,  // 20 button highlight
    0x00000000,  // 21 3D dark shadow
    0x00C0C0C0,  // 22 3D light
    0x00000000,  // 23 tooltip text
    0x00E1FFFF,  // 24 tooltip background (pale yellow)
    0x00C0C0C0,  // 25 reserved: button face
    0x00800000,  // 26 hot-tracked item (navy)
    0x00D08410,  // 27 active caption gradient
    0x00B5B5B5,  // 28 inactive caption gradient
    0x00800000,  // 29 menu highlight (navy)
    0x00C0C0C0,  // 30 menu bar
};
static_assert(std::size(kSystemColors) == 31, "one colour per index 0..30");

// The cursor last set on this thread, as SetCursor keeps it per thread.
thread_local HCURSOR currentCursor = nullptr;

}  // namespace

// A distinct token for each predefined cursor (instance null, name an id made
// with MAKEINTRESOURCEA); null for anything else, as there are no resources.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr) return nullptr;
    auto id = reinterpret_cast<UINT_PTR>(name);
    for (const CursorRow& row : kCursors) {
        if (row.id == id) return const_cast<CursorRow*>(&row);
    }
    return nullptr;
}

// Records the cursor and returns the one set before (null at first).
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    return previous;
}

DWORD WINAPI GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return 0;
    return kSystemColors[index];
}
