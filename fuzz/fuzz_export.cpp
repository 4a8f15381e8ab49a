// Feeds arbitrary bytes to the export as a host document, in memory mode.
// Whatever the bytes, the call must return a code without touching memory
// outside the block; on success the returned block holds the reported number
// of bytes of text and one zero byte.
//
// A document may legally repeat one record up to 65,535 times (recordSize 0
// steps nowhere), which makes a single input take long. The target bounds
// its work per input instead: when the style table can be found, a
// styleCount above maxStyles is lowered to maxStyles before the call. Every
// other byte reaches the export as given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "filter/exports.h"
#include "hostformats/document_stream.h"
#include "hostformats/filter_error.h"
#include "hostformats/hostrecords.h"
#include "platform/win32.h"

namespace {

constexpr std::uint16_t maxStyles = 256;

// Lowers the styleCount of the document in `bytes` to maxStyles; leaves a
// document whose table cannot be located (the export fails it) unchanged.
void capStyleCount(HGLOBAL document, std::uint8_t* bytes, std::size_t size) {
    try {
        cssfilter::DocumentStream stream(document);
        stream.open();
        const std::uint64_t field = stream.styleTableOffset() + cssfilter::styleTable::styleCount;
        if (field > size || size - field < 2) return;
        if (cssfilter::readU16(bytes, field) > maxStyles) cssfilter::writeU16(bytes, field, maxStyles);
    } catch (const cssfilter::FilterFailure&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size == 0 ? 1 : size);
    if (document == nullptr) return 0;
    if (size != 0) {
        auto* bytes = static_cast<std::uint8_t*>(GlobalLock(document));
        std::memcpy(bytes, data, size);
        capStyleCount(document, bytes, size);
        GlobalUnlock(document);
    }

    HGLOBAL output = nullptr;
    DWORD written = 0xFFFFFFFF;
    const std::int16_t code = VN_Ex_Export(document, INVALID_HANDLE_VALUE, &output, nullptr, &written);
    if (code == 0) {
        if (output == nullptr || GlobalSize(output) != static_cast<SIZE_T>(written) + 1) std::abort();
        const char* text = static_cast<const char*>(GlobalLock(output));
        if (text == nullptr || text[written] != '\0') std::abort();
        GlobalUnlock(output);
        GlobalFree(output);
    } else if (output != nullptr || written != 0xFFFFFFFF) {
        std::abort();  // a failure hands nothing over
    }
    GlobalFree(document);
    return 0;
}
