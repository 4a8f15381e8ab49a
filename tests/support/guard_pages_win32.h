// Windows only: two adjacent pages, the first read-write, the second a guard
// page (read-write with PAGE_GUARD), as the page below a thread's stack is.
// A touch of the guard page raises STATUS_GUARD_PAGE_VIOLATION once and turns
// the guard off; guarded() tells whether it is still on.
#pragma once

#include <cstdlib>

#include "platform/win32.h"

namespace cssfilter::test {

class GuardedPages {
  public:
    GuardedPages() {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        pageSize_ = system.dwPageSize;
        base_ = static_cast<char*>(
            VirtualAlloc(nullptr, 2 * pageSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD previous = 0;
        if (base_ == nullptr || !VirtualProtect(guard(), pageSize_, PAGE_READWRITE | PAGE_GUARD, &previous))
            std::abort();
    }
    ~GuardedPages() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    char* readable() const { return base_; }
    char* guard() const { return base_ + pageSize_; }
    std::size_t pageSize() const { return pageSize_; }
    bool guarded() const {
        MEMORY_BASIC_INFORMATION region;
        return VirtualQuery(guard(), &region, sizeof region) != 0 && (region.Protect & PAGE_GUARD) != 0;
    }

  private:
    char* base_ = nullptr;
    std::size_t pageSize_ = 0;
};

}  // namespace cssfilter::test
