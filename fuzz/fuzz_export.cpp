// Feeds arbitrary bytes to the export as a host document, in memory mode.
// Whatever the bytes, the call must return a code without touching memory
// outside the block; on success the returned block holds the reported number
// of bytes of text and one zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "filter/exports.h"
#include "platform/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size == 0 ? 1 : size);
    if (document == nullptr) return 0;
    if (size != 0) {
        void* bytes = GlobalLock(document);
        std::memcpy(bytes, data, size);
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
