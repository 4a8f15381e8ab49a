// cssfilter export FILE: the file's bytes as the document block, the CSS
// text returned in memory, then the result code by name.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "filter/exports.h"
#include "platform/win32.h"
#include "tools/commands.h"

namespace cssfilter::tool {

int runExport(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cssfilter export FILE\n");
        return exitUsage;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cssfilter: cannot read %s\n", argv[1]);
        return exitIo;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
    if (document == nullptr) {
        std::fprintf(stderr, "cssfilter: out of memory\n");
        return exitIo;
    }
    if (!bytes.empty()) {
        void* at = GlobalLock(document);
        std::memcpy(at, bytes.data(), bytes.size());
        GlobalUnlock(document);
    }

    HGLOBAL text = nullptr;
    DWORD size = 0;
    const int code = VN_Ex_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &size);
    GlobalFree(document);
    if (text != nullptr) {
        const char* css = static_cast<const char*>(GlobalLock(text));
        std::fwrite(css, 1, size, stdout);
        GlobalUnlock(text);
        GlobalFree(text);
        std::printf("%s%lu bytes of CSS\n", size != 0 ? "\n" : "", static_cast<unsigned long>(size));
    }
    printResult(code);
    return code == 0 ? exitOk : exitFilterError;
}

}  // namespace cssfilter::tool
