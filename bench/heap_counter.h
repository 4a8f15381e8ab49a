// A count of every heap allocation of the native benchmark programs that
// link heap_counter.cpp: it replaces malloc and its relatives with counting
// ones over the C library's own (the platform layer's global memory lives on
// the same heap, and operator new allocates through malloc).
#pragma once

#include <cstddef>

namespace cssfilter::bench {

struct HeapCount {
    std::size_t liveBytes = 0;    // usable bytes of the live allocations
    std::size_t allocations = 0;  // allocations made so far
};

HeapCount heapCount();

// Starts a new peak at the live bytes of now; heapPeak() is the most live
// bytes seen since.
void restartHeapPeak();
std::size_t heapPeak();

}  // namespace cssfilter::bench
