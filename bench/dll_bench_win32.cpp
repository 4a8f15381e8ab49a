// Windows side of the DLL benchmark: cssfilter.dll loaded by ordinal, the
// performance counter, and heap walks over every heap of the process (the
// process heap holds the global memory blocks, the C runtime's heap the
// filter's own allocations), sampled from a second thread.
#include <io.h>

#include <algorithm>
#include <atomic>

#include "dll_bench_system.h"
#include "platform/win32.h"

namespace cssfilter::bench {

namespace {

template <typename Function>
Function byOrdinal(HMODULE module, int ordinal) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

bool loadFilter(FilterCalls& calls) {
    HMODULE module = LoadLibraryA("cssfilter.dll");
    if (module == nullptr) return false;
    calls.exImport = byOrdinal<decltype(calls.exImport)>(module, 5);
    calls.exExport = byOrdinal<decltype(calls.exExport)>(module, 6);
    return calls.exImport != nullptr && calls.exExport != nullptr;
}

// The sink is a scratch file opened with "D" (deleted when closed), so it
// goes away with the process. Not the NUL device: the runtime writes to a
// character device unbuffered, one system call per byte, which is a cost of
// the device rather than of the filter.
std::FILE* tableOutput() {
    std::fflush(stdout);
    const int table = _dup(_fileno(stdout));
    std::FILE* stream = table >= 0 ? _fdopen(table, "w") : nullptr;
    if (stream == nullptr) return stdout;
    char directory[MAX_PATH];
    char path[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(directory, "dlb", 0, path) == 0 ||
        std::freopen(path, "wD", stdout) == nullptr) {
        std::fprintf(stderr, "the filter's standard output stays on the table's stream\n");
    }
    return stream;
}

const char* filterDescription() {
    return "cssfilter.dll loaded by ordinal";
}

const char* heapDescription() {
    return "busy bytes of every process heap (HeapWalk), sampled from a second thread";
}

double seconds() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

namespace {

// Busy bytes of every heap of the process. Each heap is locked while it is
// walked, so the figure is consistent per heap (a call on the other thread
// waits for the walk).
std::size_t heapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(256, heaps), 256);
    std::size_t total = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        entry.lpData = nullptr;
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

}  // namespace

// A second thread walks the heaps again and again; its first walk is the
// baseline. A sample counts as inside a call when one call was running from
// before the walk until after it. A short call may end between two walks,
// hence the repetition until enough samples fell inside one.
struct HeapPeakWatch::Impl {
    explicit Impl(std::size_t wanted) : samplesWanted(wanted) {}

    static DWORD WINAPI run(LPVOID self) {
        static_cast<Impl*>(self)->sample();
        return 0;
    }

    void sample() {
        first = heapBytesInUse();
        peak = first;
        ready = true;
        while (!stopping) {
            const unsigned before = phase;
            const double start = seconds();
            const std::size_t used = heapBytesInUse();
            const double took = seconds() - start;
            if (before % 2 == 1 && phase == before) ++inside;
            if (used > peak) peak = used;
            // A walk holds each heap's lock, and the call waits for it; left
            // as long again before the next walk, the call is at most slowed
            // down by half rather than starved (the lock is not fair).
            Sleep(static_cast<DWORD>(took * 1000));
        }
    }

    void join() {
        if (thread == nullptr) return;
        stopping = true;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }

    const std::size_t samplesWanted;
    // Written by the sampler; read after `ready` (first) or once it has been
    // joined (peak).
    std::size_t first = 0;
    std::size_t peak = 0;
    std::atomic<bool> ready{false};
    std::atomic<unsigned> phase{0};  // odd while a call runs
    std::atomic<std::size_t> inside{0};
    std::atomic<bool> stopping{false};
    HANDLE thread = nullptr;
};

HeapPeakWatch::HeapPeakWatch(std::size_t samplesWanted) : impl_(std::make_unique<Impl>(samplesWanted)) {
    impl_->thread = CreateThread(nullptr, 0, &Impl::run, impl_.get(), 0, nullptr);
    if (impl_->thread == nullptr) return;
    while (!impl_->ready) {
    }
}

HeapPeakWatch::~HeapPeakWatch() {
    impl_->join();
}

void HeapPeakWatch::enter() {
    ++impl_->phase;
}

void HeapPeakWatch::leave() {
    ++impl_->phase;
}

bool HeapPeakWatch::settled() const {
    return impl_->thread == nullptr || impl_->inside >= impl_->samplesWanted;
}

std::size_t HeapPeakWatch::stop() {
    impl_->join();
    if (!impl_->ready) return 0;
    const std::size_t peak = std::max(impl_->peak, heapBytesInUse());
    return peak > impl_->first ? peak - impl_->first : 0;
}

}  // namespace cssfilter::bench
