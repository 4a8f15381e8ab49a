// Native side of the DLL benchmark: the linked filter library, the
// monotonic clock, and a count of every heap allocation of the process: the
// program replaces malloc and its relatives with counting ones over the C
// library's own (the platform layer's global memory lives on the same heap,
// and operator new allocates through malloc).
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "dll_bench_system.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// The replaced allocation functions have no other place to keep the count.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void counted(void* block) {
    if (block == nullptr) return;
    const std::size_t size = malloc_usable_size(block);
    const std::size_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void released(void* block) {
    if (block != nullptr) liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* block, std::size_t size) {
    released(block);
    void* moved = __libc_realloc(block, size);
    counted(moved != nullptr ? moved : (size == 0 ? nullptr : block));
    return moved;
}
void free(void* block) {
    released(block);
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (block == nullptr) return 12;  // ENOMEM
    *out = block;
    return 0;
}
}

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

struct HeapPeakWatch::Impl {
    std::size_t first = 0;
};

HeapPeakWatch::HeapPeakWatch() : impl_(std::make_unique<Impl>()) {
    impl_->first = liveBytes.load();
    peakBytes.store(impl_->first);
}

HeapPeakWatch::~HeapPeakWatch() = default;

std::size_t HeapPeakWatch::stop() {
    const std::size_t peak = peakBytes.load();
    return peak > impl_->first ? peak - impl_->first : 0;
}

}  // namespace cssfilter::bench
