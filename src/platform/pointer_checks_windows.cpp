// Pointer checks on Windows, answered by VirtualQuery: it describes the
// region of pages with the same state and protection that holds an address,
// so a range is walked region by region and nothing in it is read or written
// to find out. The system's IsBadReadPtr family instead touches the memory:
// a touch of a thread's stack guard page turns the guard off, that stack can
// no longer grow, and the host dies later, far from the call.
#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace cssfilter::platform {
namespace {

enum class Access { read, write };

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// True when the pages of the region that holds `at` are committed, are no
// guard pages and allow `access`; `last` is then the region's last byte.
bool regionAllows(std::uintptr_t at, Access access, std::uintptr_t& last) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<LPCVOID>(at), &region, sizeof region) == 0) return false;
    if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
    if ((region.Protect & (access == Access::write ? kWritable : kReadable)) == 0) return false;
    last = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + (region.RegionSize - 1);
    return true;
}

// True when every page of the `bytes` (at least 1) from `pointer` allows
// `access`.
bool everyPageAllows(const void* pointer, UINT_PTR bytes, Access access) {
    const auto start = reinterpret_cast<std::uintptr_t>(pointer);
    const std::uintptr_t last = start + (bytes - 1);
    if (last < start) return false;  // the range wraps around the address space
    for (std::uintptr_t at = start;;) {
        std::uintptr_t regionLast = 0;
        if (!regionAllows(at, access, regionLast)) return false;
        if (regionLast >= last) return true;
        at = regionLast + 1;
    }
}

}  // namespace

bool isBadReadRange(const void* pointer, UINT_PTR bytes) {
    if (bytes == 0) return false;
    if (pointer == nullptr) return true;
    return !everyPageAllows(pointer, bytes, Access::read);
}

bool isBadWriteRange(void* pointer, UINT_PTR bytes) {
    if (bytes == 0) return false;
    if (pointer == nullptr) return true;
    return !everyPageAllows(pointer, bytes, Access::write);
}

// Region by region: the region is checked, then its bytes up to the limit
// are searched for the NUL.
bool isBadText(const char* text, UINT_PTR maxChars) {
    if (text == nullptr) return true;
    auto at = reinterpret_cast<std::uintptr_t>(text);
    UINT_PTR left = maxChars;
    while (left > 0) {
        std::uintptr_t regionLast = 0;
        if (!regionAllows(at, Access::read, regionLast)) return true;
        const UINT_PTR inRegion = regionLast - at + 1;
        const UINT_PTR span = inRegion < left ? inRegion : left;
        if (std::memchr(reinterpret_cast<const void*>(at), 0, span) != nullptr) return false;
        left -= span;
        at = regionLast + 1;
        if (left > 0 && at == 0) return true;  // the text runs off the end of the address space
    }
    return false;
}

}  // namespace cssfilter::platform
