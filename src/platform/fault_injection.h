// Test seam of the Linux global memory stand-in (this header exists only for
// native builds; tests/platform and native-only tests include it).
//
// failGlobalMemoryAfter(n): the next n calls to GlobalAlloc, GlobalReAlloc and
// GlobalLock (together, in any order, whatever their outcome) behave normally;
// every call after them fails as if memory were exhausted (GlobalAlloc and
// GlobalReAlloc return NULL and leave the block untouched, GlobalLock returns
// NULL and leaves the lock count unchanged) until clearFaults(). n = 0 makes
// the very next call fail; a negative n disarms like clearFaults().
// The setting is process-wide, like the heap it emulates.
//
// Typical use: for k = 0, 1, 2, ... arm with k, run the operation, and check
// that it reports its out-of-memory result and leaks no block; stop at the
// first k for which injectedGlobalMemoryFaults() is 0 (the operation made
// fewer than k + 1 calls, so every failure point has been visited).
#pragma once

#include <cstddef>

namespace cssfilter::platform {

void failGlobalMemoryAfter(int successfulCalls);
void clearFaults();

// Number of calls made to fail since the last failGlobalMemoryAfter.
int injectedGlobalMemoryFaults();

// Number of global memory blocks currently allocated (not yet freed), so a
// test can see that an operation released every block it did not hand over.
std::size_t liveGlobalMemoryBlocks();

// Number of GlobalReAlloc calls the process has made (whatever their
// outcome), so a test can see how often an operation reallocates.
std::size_t globalReAllocCalls();

// Arms the fault for one scope and disarms it when the scope ends.
class ScopedGlobalMemoryFault {
  public:
    explicit ScopedGlobalMemoryFault(int successfulCalls) { failGlobalMemoryAfter(successfulCalls); }
    ~ScopedGlobalMemoryFault() { clearFaults(); }
    ScopedGlobalMemoryFault(const ScopedGlobalMemoryFault&) = delete;
    ScopedGlobalMemoryFault& operator=(const ScopedGlobalMemoryFault&) = delete;
};

}  // namespace cssfilter::platform
