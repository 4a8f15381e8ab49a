/*
 * Calls VN_Ex_Import through the resolved exports and turns what comes back into a copy the tests
 * can compare or dump.
 */
#include "host/import_calls.h"

#include "host/host_library.h"
#include "inspect/style_block_dump.h"

namespace cssfilter::test {

namespace {
const HGLOBAL kCellSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x7C7C));
}

ImportResult importBytes(const void* text) {
    ImportResult result;
    result.cell = kCellSentinel;
    result.code = filterExports().exImport(11, 22, text, &result.cell, 55, 66);
    // Null or the sentinel means no block was returned. Otherwise GlobalBlock frees it, so `cell`
    // is then good only for comparison.
    if (result.cell != nullptr && result.cell != kCellSentinel) {
        GlobalBlock block(result.cell);
        result.block = block.contents();
    }
    return result;
}

ImportResult importText(const std::string& css) {
    return importBytes(css.c_str());
}

std::string dumpOf(const ImportResult& result) {
    return dumpStyleBlock(result.block.data(), result.block.size());
}

}  // namespace cssfilter::test
