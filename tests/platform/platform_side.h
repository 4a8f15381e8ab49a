// The platform tests run as one program against either side of the Win32
// calls: natively against the stand-in in src/platform, in the Windows builds
// against the real calls (under Wine). Rows hold one expected value for both;
// where the two sides are known to differ, a row holds each side's own value
// and says why, and the test checks the value of the side it runs on.
//
// What a row needs from the system around the calls (pages with chosen
// access, pipes, closed handles) is made here, one implementation per side,
// chosen by the build.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/win32.h"

namespace cssfilter::test {

enum class Side { standIn, windows };
Side thisSide();

// An expected value: the same for both sides, or one per side for a known
// difference (flagged with the reason).
template <typename T>
struct Expected {
    // Rows give plain values for what both sides share.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U, T>>>
    Expected(U&& both) : standIn(std::forward<U>(both)), windows(standIn) {}
    Expected(T standInValue, T windowsValue, const char* why)
        : standIn(standInValue), windows(windowsValue), difference(why) {}

    const T& here() const { return thisSide() == Side::windows ? windows : standIn; }
    // For failure messages: the difference and both values, or nothing.
    std::string note() const {
        if (difference == nullptr) return {};
        return std::string(" [known difference: ") + difference + "; stand-in " +
               ::testing::PrintToString(standIn) + ", Windows " + ::testing::PrintToString(windows) + "]";
    }

    T standIn;
    T windows;
    const char* difference = nullptr;
};

template <typename T>
Expected<T> differs(T standIn, T windows, const char* why) {
    return Expected<T>(standIn, windows, why);
}

// UTF-16 text as the calls take it: WCHAR is wchar_t on Windows and char16_t
// in the stand-in, so rows write char16_t literals and convert them.
using WideText = std::basic_string<WCHAR>;
inline WideText utf16(std::u16string_view text) {
    return WideText(text.begin(), text.end());
}

// Adjacent pages, in this order: `readWritePages` read-write ones (one by
// default), one read-only, one with no access. Released when destroyed.
class ProbePages {
  public:
    enum Access { readWrite, readOnly, noAccess };
    explicit ProbePages(std::size_t readWritePages = 1);
    ~ProbePages();
    ProbePages(const ProbePages&) = delete;
    ProbePages& operator=(const ProbePages&) = delete;

    char* base() const { return base_; }
    std::size_t pageSize() const { return pageSize_; }
    // Gives page `index` the access `access`.
    void protect(std::size_t index, Access access);

  private:
    char* base_ = nullptr;
    std::size_t pageSize_ = 0;
    std::size_t pages_ = 0;
};

// The two ends of an anonymous pipe; closed when destroyed.
class Pipe {
  public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    HANDLE writeEnd() const { return write_; }

  private:
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

// A file handle that was valid and has been closed.
HANDLE closedFileHandle();

}  // namespace cssfilter::test
