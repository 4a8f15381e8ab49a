// Native side of the DLL benchmark: the linked filter library, the
// monotonic clock, and the peak heap use of a call from the counting malloc
// of heap_counter.cpp.
#include <time.h>
#include <unistd.h>

#include <cstddef>

#include "dll_bench_system.h"
#include "heap_counter.h"

namespace cssfilter::bench {

bool loadFilter(FilterCalls& calls) {
    calls.exImport = &VN_Ex_Import;
    calls.exExport = &VN_Ex_Export;
    return true;
}

// The sink is the null device: the C library buffers writes to it like
// writes to a file.
std::FILE* tableOutput() {
    std::fflush(stdout);
    const int table = dup(STDOUT_FILENO);
    std::FILE* stream = table >= 0 ? fdopen(table, "w") : nullptr;
    if (stream == nullptr) return stdout;
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "the filter's standard output stays on the table's stream\n");
    }
    return stream;
}

const char* filterDescription() {
    return "the linked native filter library";
}

const char* heapDescription() {
    return "usable bytes of every live allocation (a counting malloc)";
}

double seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The native library's cursor calls do nothing.
double cursorSwapSeconds() {
    return 0;
}

struct HeapPeakWatch::Impl {
    std::size_t first = 0;
};

HeapPeakWatch::HeapPeakWatch() : impl_(std::make_unique<Impl>()) {
    impl_->first = heapCount().liveBytes;
    restartHeapPeak();
}

HeapPeakWatch::~HeapPeakWatch() = default;

std::size_t HeapPeakWatch::stop() {
    const std::size_t peak = heapPeak();
    return peak > impl_->first ? peak - impl_->first : 0;
}

}  // namespace cssfilter::bench
