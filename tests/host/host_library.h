// How the host test reaches the filter: under Windows the DLL loaded with
// LoadLibrary and its exports resolved by ordinal; natively the exports of
// the linked library. The test itself only sees these function pointers.
#pragma once

#include <cstdint>

#include "filter/exports.h"

namespace cssfilter::test {

struct FilterExports {
    decltype(&VN_Import) import = nullptr;             // ordinal 1
    decltype(&VN_Export) exportText = nullptr;         // ordinal 2
    decltype(&VN_Ex_Import) exImport = nullptr;        // ordinal 5
    decltype(&VN_Ex_Export) exExport = nullptr;        // ordinal 6
    decltype(&GetFilterInfo) getFilterInfo = nullptr;  // ordinal 7
};

// The exports (loaded on first use). A member is null when it cannot be found.
const FilterExports& filterExports();

// Where the exports come from, for messages.
const char* filterLibraryDescription();

// Calls `function` with `count` 32-bit arguments pushed right to left and
// returns how many bytes of them the function removed from the stack, or -1
// where the platform has no callee-pops convention to check.
int stackBytesPopped(const void* function, const std::uint32_t* arguments, int count);

}  // namespace cssfilter::test
