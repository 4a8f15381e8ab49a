// cssfilter export FILE: the file's bytes as the document block, the CSS
// text returned in memory, then the result code by name.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "filter/exports.h"
#include "host_files.h"
#include "platform/win32.h"

namespace cssfilter::tool {

int runExport(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cssfilter export FILE\n");
        return exitUsage;
    }
    std::vector<char> bytes;
    if (!readWholeFile(argv[1], bytes)) return exitIo;
    const MovableBlock document = MovableBlock::copyOf(bytes);
    if (document.handle() == nullptr) {
        std::fprintf(stderr, "cssfilter: out of memory\n");
        return exitIo;
    }

    MovableBlock text;
    DWORD size = 0;
    const int code = VN_Ex_Export(document.handle(), INVALID_HANDLE_VALUE, text.receive(), nullptr, &size);
    if (text.handle() != nullptr) {
        std::fwrite(text.contents().data(), 1, size, stdout);
        std::printf("%s%lu bytes of CSS\n", size != 0 ? "\n" : "", static_cast<unsigned long>(size));
    }
    printResult(code);
    return code == 0 ? exitOk : exitFilterError;
}

}  // namespace cssfilter::tool
