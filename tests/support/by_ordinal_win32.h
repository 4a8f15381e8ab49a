// An export of a loaded DLL resolved by ordinal into its own pointer type,
// for the test hosts and the DLL benchmark (Windows builds). GetProcAddress
// gives a generic pointer; the detour through void* states the conversion.
#pragma once

#include "platform/win32.h"

namespace cssfilter::test {

// Null when the module has no export of that ordinal.
template <typename Function>
Function byOrdinal(HMODULE module, int ordinal) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace cssfilter::test
