// Feeds arbitrary bytes to the import twice: as 8-bit text, and as UTF-16
// behind a byte-order mark (the first byte's low bit picks the byte order);
// then the 8-bit text once more with global memory failing for good from a
// call the last byte picks, which must end in 1, 3 or 9 with nothing left.
// Whatever the bytes, the call must return a code and leave the caller's
// text as it was; a failure leaves 0 in the cell, a success hands over a
// style block whose header, record sizes, names and extension blocks add up
// exactly to its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "filter/exports.h"
#include "inspect/style_block_dump.h"
#include "platform/fault_injection.h"
#include "platform/win32.h"

namespace {

void importAndCheck(const std::vector<std::uint8_t>& text) {
    const std::vector<std::uint8_t> before = text;
    HGLOBAL cell = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x3C3C));
    const std::int16_t code = VN_Ex_Import(0, 0, text.data(), &cell, 0, 0);
    if (text != before) std::abort();
    if (code != 0) {
        if (cell != nullptr) std::abort();
        if (code != 1 && code != 9) std::abort();  // nothing here can exhaust global memory
        return;
    }
    if (cell == nullptr) std::abort();
    const SIZE_T size = GlobalSize(cell);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(cell));
    if (bytes == nullptr) std::abort();
    const cssfilter::DecodedStyleBlock block = cssfilter::decodeStyleBlock(bytes, size);
    if (!block.problems.empty() || block.headerSize != 16 || block.headerTag != 100 ||
        block.records.size() != block.recordCount) {
        std::abort();
    }
    for (const cssfilter::DecodedRecord& record : block.records) {
        if (!record.problems.empty()) std::abort();
    }
    GlobalUnlock(cell);
    GlobalFree(cell);
}

// Global memory fails from its `successfulCalls`-th call on (the style
// block's allocation, growth or lock): the import fails with 3 unless the
// text fails it first, and frees every block.
void importWithGlobalMemoryExhausted(const std::vector<std::uint8_t>& text, int successfulCalls) {
    const std::size_t liveBefore = cssfilter::platform::liveGlobalMemoryBlocks();
    HGLOBAL cell = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x3C3C));
    std::int16_t code = 0;
    {
        const cssfilter::platform::ScopedGlobalMemoryFault fault(successfulCalls);
        code = VN_Ex_Import(0, 0, text.data(), &cell, 0, 0);
    }
    if (code == 0) {
        GlobalFree(cell);
        return;
    }
    if (code != 1 && code != 3 && code != 9) std::abort();
    if (cell != nullptr) std::abort();
    if (cssfilter::platform::liveGlobalMemoryBlocks() != liveBefore) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three zero bytes: an 8-bit text whose first two bytes happen to be a
    // byte-order mark is read as UTF-16, which must end with a zero unit at
    // an even offset; the caller's terminator has to be there for it.
    std::vector<std::uint8_t> ansi(data, data + size);
    ansi.insert(ansi.end(), {0, 0, 0});
    importAndCheck(ansi);

    const bool bigEndian = size > 0 && (data[0] & 1) != 0;
    std::vector<std::uint8_t> wide;
    wide.reserve(size + 4);
    if (bigEndian) {
        wide.insert(wide.end(), {0xFE, 0xFF});
    } else {
        wide.insert(wide.end(), {0xFF, 0xFE});
    }
    wide.insert(wide.end(), data, data + (size & ~std::size_t{1}));
    wide.insert(wide.end(), {0, 0});
    importAndCheck(wide);

    importWithGlobalMemoryExhausted(ansi, size > 0 ? data[size - 1] % 8 : 0);
    return 0;
}
