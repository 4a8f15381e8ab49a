// Pointer checks of the stand-in, which ask the kernel: process_vm_readv and
// process_vm_writev on our own process fail with EFAULT on pages we may not
// read or write, without raising a signal. Permissions are per page, so one
// byte per page of the range is enough, and a read check asks for the bytes
// of up to kPagesPerCall pages in one call.
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win32.h"

namespace {

std::uintptr_t pageSize() {
    static const std::uintptr_t size = [] {
        long value = sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::uintptr_t>(value) : std::uintptr_t{4096};
    }();
    return size;
}

// Copies bytes from our own address space through the kernel; returns how
// many it could read (fewer than asked when it reached an unreadable page).
std::size_t kernelRead(std::uintptr_t from, void* to, std::size_t bytes) {
    iovec local{to, bytes};
    iovec remote{reinterpret_cast<void*>(from), bytes};
    for (;;) {
        ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

bool kernelWrite(std::uintptr_t to, const void* from, std::size_t bytes) {
    iovec local{const_cast<void*>(from), bytes};
    iovec remote{reinterpret_cast<void*>(to), bytes};
    for (;;) {
        ssize_t put = process_vm_writev(getpid(), &local, 1, &remote, 1, 0);
        if (put >= 0) return static_cast<std::size_t>(put) == bytes;
        if (errno != EINTR) return false;
    }
}

// Calls probe(address) for the first byte of the range and the first byte of
// every later page in it; false as soon as one probe fails.
template <typename Probe>
bool everyPage(std::uintptr_t start, UINT_PTR bytes, Probe probe) {
    std::uintptr_t last = start + (bytes - 1);
    if (last < start) return false;  // the range wraps around the address space
    std::uintptr_t page = pageSize();
    for (std::uintptr_t at = start;;) {
        if (!probe(at)) return false;
        std::uintptr_t next = (at & ~(page - 1)) + page;
        if (next == 0 || next > last) return true;
        at = next;
    }
}

}  // namespace

namespace cssfilter::platform {

// A length of 0 is good for any pointer, null too, since nothing is to be
// read (as on Windows); otherwise null is bad. The probes of a range (its
// first byte and the first byte of each later page) are gathered and read
// in one call per kPagesPerCall: the kernel reads them in order and stops
// at the first it cannot, so the count read tells whether all were good.
bool isBadReadRange(const void* pointer, UINT_PTR bytes) {
    if (bytes == 0) return false;
    if (pointer == nullptr) return true;
    constexpr std::size_t kPagesPerCall = 256;
    iovec probes[kPagesPerCall];
    unsigned char landed[kPagesPerCall];
    std::size_t gathered = 0;
    const auto readGathered = [&] {
        iovec local{landed, gathered};
        for (;;) {
            const ssize_t got = process_vm_readv(getpid(), &local, 1, probes, gathered, 0);
            if (got >= 0) return static_cast<std::size_t>(got) == gathered;
            if (errno != EINTR) return false;
        }
    };
    const bool everyProbeGathered =
        everyPage(reinterpret_cast<std::uintptr_t>(pointer), bytes, [&](std::uintptr_t at) {
            if (gathered == kPagesPerCall) {
                if (!readGathered()) return false;
                gathered = 0;
            }
            probes[gathered++] = iovec{reinterpret_cast<void*>(at), 1};
            return true;
        });
    return !everyProbeGathered || !readGathered();
}

// A page is writable when the kernel lets us write a byte of it back with the
// value just read from it, so memory is left as it was. (A concurrent writer
// of that very byte could lose its store; Windows' own probe has that race.)
bool isBadWriteRange(void* pointer, UINT_PTR bytes) {
    if (bytes == 0) return false;
    if (pointer == nullptr) return true;
    return !everyPage(reinterpret_cast<std::uintptr_t>(pointer), bytes, [](std::uintptr_t at) {
        unsigned char byte;
        return kernelRead(at, &byte, 1) == 1 && kernelWrite(at, &byte, 1);
    });
}

// Reads page-sized pieces until the NUL or maxChars bytes; bad when a byte
// before that is unreadable. maxChars 0 reads nothing and is good.
bool isBadText(const char* text, UINT_PTR maxChars) {
    if (text == nullptr) return true;
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(text);
    std::uintptr_t page = pageSize();
    char piece[4096];
    UINT_PTR left = maxChars;
    while (left > 0) {
        std::size_t want = static_cast<std::size_t>((at & ~(page - 1)) + page - at);
        if (want > sizeof piece) want = sizeof piece;
        if (want > left) want = static_cast<std::size_t>(left);
        if (want == 0) return true;  // the text runs off the end of the address space
        std::size_t got = kernelRead(at, piece, want);
        if (std::memchr(piece, 0, got) != nullptr) return false;
        if (got < want) return true;
        at += want;
        left -= want;
    }
    return false;
}

}  // namespace cssfilter::platform
