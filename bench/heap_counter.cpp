/*
 * Defines the program's malloc family over the C library's __libc_ entry points and keeps the
 * totals in shared atomics. New blocks pass through counted() and outgoing ones through
 * released(), both using the usable size so that additions and subtractions match. A measurement
 * calls restartHeapPeak(), runs the code, then reads heapPeak().
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>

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
std::atomic<std::size_t> allocations{0};

void counted(void* block) {
    if (block == nullptr) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t size = malloc_usable_size(block);
    const std::size_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once some thread has stored a value at
    // least as high.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Must run before the block is freed, since the size is read from the block itself.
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
    // When a nonzero request fails, the old block is still live and is added back; a null result
    // for size 0 adds nothing.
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
    // The error is the return value; *out stays untouched.
    if (block == nullptr) return 12;  // ENOMEM
    *out = block;
    return 0;
}
}

namespace cssfilter::bench {

HeapCount heapCount() {
    return {liveBytes.load(), allocations.load()};
}

void restartHeapPeak() {
    // Starting from the live bytes, not zero, counts what is already held.
    peakBytes.store(liveBytes.load());
}

std::size_t heapPeak() {
    return peakBytes.load();
}

}  // namespace cssfilter::bench
