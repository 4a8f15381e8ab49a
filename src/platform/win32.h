// The Win32 calls the filter makes, and nothing else.
//
// On Windows this is <windows.h>. On Linux it is our own stand-in: the same
// names and types, implemented in this folder from what the filter expects of
// them (see README.md here). This header is the only place in the tree that
// knows which platform it is built for.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else  // Linux stand-in

#include <cstddef>
#include <cstdint>

// The types, GMEM_* flags and global memory calls that Linux hosts share
// with the filter: the public header declares them with C linkage, and
// libcssfilter.so exports the five global memory calls under these names.
#include "cssfilter.h"

#define WINAPI
#define CALLBACK

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SIZE_T = std::size_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WCHAR = char16_t;  // UTF-16 code unit, as on Windows
using CHAR = char;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBOOL = BOOL*;
using LPDWORD = DWORD*;
using COLORREF = DWORD;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HCURSOR = HANDLE;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
// Only the 64-bit view of a LARGE_INTEGER is used.
struct LARGE_INTEGER {
    std::int64_t QuadPart;
};
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)))

// Global memory flags: GMEM_FIXED, GMEM_MOVEABLE, GMEM_ZEROINIT, GHND (cssfilter.h).

// Code pages and conversion flags.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

// Cursors: IDC_WAIT is a resource id passed as a pointer.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

// System colour indexes.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

// Movable global memory: handles are distinct from pointers; a block keeps a
// lock count; GMEM_ZEROINIT zeroes new bytes, also when a block grows;
// GlobalSize is the size asked for. Failures return NULL and never throw.
// Tests can make the allocating calls fail: see platform/fault_injection.h.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags);

// Files: a HANDLE wraps a file descriptor (see fileHandleFromDescriptor).
BOOL WINAPI WriteFile(HANDLE file, LPCVOID data, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped);
BOOL WINAPI SetEndOfFile(HANDLE file);

// Code page conversion; CP_ACP is Windows-1252, characters without a form in
// it become '?' (no best fit). MultiByteToWideChar also reads CP_UTF8, with
// MB_ERR_INVALID_CHARS only. lstrcmpA compares bytes, not linguistically.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out, int outChars);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int chars, LPSTR out, int outBytes,
                               LPCSTR defaultChar, LPBOOL usedDefault);
int WINAPI lstrlenW(LPCWSTR text);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from);
LPSTR WINAPI CharLowerA(LPSTR text);

// User interface: the cursor calls do nothing; colours are the classic
// defaults. wsprintfA knows d i u x X c s % with - 0 # width .precision h l.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
DWORD WINAPI GetSysColor(int index);
int wsprintfA(LPSTR out, LPCSTR format, ...);

// Clocks and ids: the performance counter counts nanoseconds of the
// monotonic clock, the system time is the real-time clock in 100 ns units
// since 1601, and the ids are the process's and the calling thread's.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter);
void WINAPI GetSystemTimeAsFileTime(FILETIME* now);
DWORD WINAPI GetCurrentProcessId();
DWORD WINAPI GetCurrentThreadId();

// Linux only: the HANDLE under which WriteFile and SetEndOfFile use a file
// descriptor. Descriptor -1 gives INVALID_HANDLE_VALUE.
inline HANDLE fileHandleFromDescriptor(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(fd));
}

#endif  // _WIN32

namespace cssfilter::platform {

// Checks of host memory that never read or write the memory they check, so a
// thread's stack guard page stays in place: Windows asks VirtualQuery (the
// system's IsBadReadPtr family touches the memory, which uses the guard page
// up), the stand-in asks the kernel.
//
// A range is bad when one of its bytes cannot be read (for isBadWriteRange:
// read and written): a page that is not committed, is a guard page or has no
// such access. Length 0 is good for any pointer, null too; otherwise null is
// bad, and so is a range that wraps around the address space.
bool isBadReadRange(const void* pointer, UINT_PTR bytes);
bool isBadWriteRange(void* pointer, UINT_PTR bytes);
// Null is bad; otherwise bad when a byte before the NUL, within the first
// maxChars bytes, cannot be read. Each page is checked before any byte of it
// is read. maxChars 0 reads nothing and is good.
bool isBadText(const char* text, UINT_PTR maxChars);

}  // namespace cssfilter::platform
