// Windows side of platform_side.h: pages from VirtualAlloc, kernel handles.
#include <cstdlib>

#include "platform_side.h"

namespace cssfilter::test {

// Makes Expected::here() choose the Windows values.
Side thisSide() {
    return Side::windows;
}

namespace {
DWORD protection(ProbePages::Access access) {
    switch (access) {
        case ProbePages::readWrite:
            return PAGE_READWRITE;
        case ProbePages::readOnly:
            return PAGE_READONLY;
        case ProbePages::noAccess:
            break;
    }
    return PAGE_NOACCESS;
}
}  // namespace

ProbePages::ProbePages(std::size_t readWritePages) : pages_(readWritePages + 2) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    pageSize_ = system.dwPageSize;
    void* mapped = VirtualAlloc(nullptr, pages_ * pageSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (mapped == nullptr) std::abort();
    base_ = static_cast<char*>(mapped);
    protect(readWritePages, readOnly);
    protect(readWritePages + 1, noAccess);
}

ProbePages::~ProbePages() {
    // MEM_RELEASE requires size 0 and the address VirtualAlloc returned, and it frees all three
    // pages together.
    VirtualFree(base_, 0, MEM_RELEASE);
}

void ProbePages::protect(std::size_t index, Access access) {
    DWORD previous = 0;
    if (!VirtualProtect(base_ + index * pageSize_, pageSize_, protection(access), &previous)) std::abort();
}

Pipe::Pipe() {
    if (!CreatePipe(&read_, &write_, nullptr, 0)) std::abort();
}

Pipe::~Pipe() {
    CloseHandle(read_);
    CloseHandle(write_);
}

HANDLE closedFileHandle() {
    HANDLE file =
        CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure with this value, not with null.
    if (file == INVALID_HANDLE_VALUE) std::abort();
    // Windows may reuse the value for a later handle, so the result should be used before anything
    // else is opened.
    CloseHandle(file);
    return file;
}

}  // namespace cssfilter::test
