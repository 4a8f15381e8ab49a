// The filter DLL's heap, as a host near the end of its address space sees
// it: the DLL's import address table entries for the C runtime's and
// kernel32's allocators are pointed at wrappers that count the allocation
// calls, fail them from a chosen call on (or only that one), and keep the
// blocks the DLL holds, so a test sees what a call leaves behind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace cssfilter::test {

// Points the allocator imports of `module` at the wrappers. Returns the
// names of the imports redirected ("msvcrt.dll!malloc", ...), empty when
// the module imports none or cannot be patched. Blocks the module made
// before are not tracked (their release is passed through).
std::vector<std::string> redirectAllocators(HMODULE module);

enum class FailureMode { never, onlyThat, fromThatOn };

// From now on the `call`-th allocation call (1 for the next one) fails, or
// it and every later one (`fromThatOn`); `never` lets every call through.
// Counting starts again at each arming.
void armAllocationFailure(FailureMode mode, long call = 0);

// Allocation calls (malloc, calloc, realloc, _aligned_malloc, _strdup,
// GlobalAlloc, GlobalReAlloc) since the last arming, and how many of them failed.
long allocationCalls();
long failedAllocations();
// The function of the first failed call since the last arming ("malloc",
// "GlobalAlloc", ...), or "".
const char* firstFailedFunction();

// Heap blocks and global memory handles the module holds now.
std::size_t liveBlocks();

// Frees a block the module handed over to the caller (no longer its own).
void freeHandedOverBlock(HGLOBAL block);

}  // namespace cssfilter::test
