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

// Peak heap use while calls run, over the use when the watch was made: the
// bytes the filter (and the global memory blocks) hold, as the allocator
// counts them. Bracket each call with enter() and leave(); repeat the call
// until settled(): a count of every allocation is settled after one call,
// a sampled figure once `samplesWanted` samples fell inside a call.
class HeapPeakWatch {
  public:
    explicit HeapPeakWatch(std::size_t samplesWanted);
    ~HeapPeakWatch();
    HeapPeakWatch(const HeapPeakWatch&) = delete;
    HeapPeakWatch& operator=(const HeapPeakWatch&) = delete;

    void enter();
    void leave();
    bool settled() const;
    // Ends the watch; the peak includes the state afterwards.
    std::size_t stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace cssfilter::bench
