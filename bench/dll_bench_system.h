// What the DLL benchmark needs from the system, one implementation per
// platform: the filter's exports as a host reaches them, the table's output
// stream, a clock, and the peak heap use of a call.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "filter/exports.h"

namespace cssfilter::bench {

struct FilterCalls {
    decltype(&VN_Ex_Import) exImport = nullptr;  // ordinal 5
    decltype(&VN_Ex_Export) exExport = nullptr;  // ordinal 6
};

// Windows: cssfilter.dll from the program's directory, its exports resolved
// by ordinal. Natively: the exports of the linked filter library. Returns
// false when either export cannot be found.
bool loadFilter(FilterCalls& calls);

// The stream the table is printed on: the program's standard output. The
// standard output stream itself is pointed first at a sink that keeps
// nothing and is written through a buffer (a host without a console loses
// what is written there too), so that what the filter writes there (the
// scanner's echo of bytes no rule matches) stays out of the table.
std::FILE* tableOutput();

// Where the exports come from and how heap use is measured, for the table.
const char* filterDescription();
const char* heapDescription();

// Seconds on a monotonic clock of sub-microsecond resolution.
double seconds();

// Seconds for the cursor calls every exported call must make, measured in
// the host: the wait cursor set and the previous cursor set back (0 where
// there is no cursor).
double cursorSwapSeconds();

// Peak heap use of the filter from construction to stop(): the bytes the
// filter (its own allocations and the global memory blocks) holds at most,
// over what it held at the start, counted allocation by allocation. The
// count covers the filter only, not the calls' timing: watch calls of
// their own.
class HeapPeakWatch {
  public:
    HeapPeakWatch();
    ~HeapPeakWatch();
    HeapPeakWatch(const HeapPeakWatch&) = delete;
    HeapPeakWatch& operator=(const HeapPeakWatch&) = delete;

    // Ends the watch and returns the peak.
    std::size_t stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace cssfilter::bench
