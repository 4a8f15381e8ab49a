// The hostile shapes of dll_bench --shapes: sheets of about 50 MB built to
// make an import as slow or its result as large as possible, and sheets at
// and just beyond the style block's record limit, one import each.
#pragma once

#include <cstdio>

#include "dll_bench_system.h"

namespace cssfilter::bench {

// Prints one row per shape: its size, result code, records and seconds.
void hostileShapes(std::FILE* out, const FilterCalls& filter);

}  // namespace cssfilter::bench
