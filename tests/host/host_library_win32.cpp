// Windows host: cssfilter.dll from the test program's directory, its
// exports resolved by ordinal.
#include "host/host_library.h"
#include "platform/win32.h"
#include "support/by_ordinal_win32.h"

namespace cssfilter::test {

// The lambda runs once, on the first call, and its result is kept, so a failed load leaves all
// five pointers null for the rest of the run and is not retried. The module is never released
// here, which keeps the resolved addresses usable by later calls.
const FilterExports& filterExports() {
    static const FilterExports exports = [] {
        FilterExports found;
        HMODULE module = LoadLibraryA("cssfilter.dll");
        if (module == nullptr) return found;
        found.import = byOrdinal<decltype(found.import)>(module, 1);
        found.exportText = byOrdinal<decltype(found.exportText)>(module, 2);
        found.exImport = byOrdinal<decltype(found.exImport)>(module, 5);
        found.exExport = byOrdinal<decltype(found.exExport)>(module, 6);
        found.getFilterInfo = byOrdinal<decltype(found.getFilterInfo)>(module, 7);
        return found;
    }();
    return exports;
}

const char* filterLibraryDescription() {
    return "cssfilter.dll next to the test program";
}

}  // namespace cssfilter::test
