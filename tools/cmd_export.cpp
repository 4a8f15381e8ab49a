// cssfilter export FILE...: each file's bytes as the document block, the CSS
// text returned in memory and written alone to standard output; with -o FILE
// the export writes it itself, through its file mode. Status lines (the
// size, the result code by name) go to standard error.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "host_files.h"
#include "platform/win32.h"

namespace cssfilter::tool {

namespace {

int exportOne(const std::string& path, const std::string& output, const FilterCalls& calls) {
    std::vector<char> bytes;
    if (!readFileOrReport(path, bytes)) return exitIo;
    const MovableBlock document = MovableBlock::copyOf(bytes);
    if (document.handle() == nullptr) {
        std::fprintf(stderr, "cssfilter: %s: out of memory\n", path.c_str());
        return exitIo;
    }

    DWORD size = 0;
    int code = 0;
    if (output.empty()) {
        MovableBlock text;
        code = calls.exExport(document.handle(), INVALID_HANDLE_VALUE, text.receive(), nullptr, &size);
        if (text.handle() != nullptr) std::fwrite(text.contents().data(), 1, size, stdout);
    } else {
        std::string problem;
        OutputHandle file = OutputHandle::create(output, problem);
        if (!problem.empty()) {
            std::fprintf(stderr, "cssfilter: %s: %s\n", output.c_str(), problem.c_str());
            return exitIo;
        }
        code = calls.exExport(document.handle(), file.handle(), nullptr, nullptr, &size);
        if (!file.close()) {
            std::fprintf(stderr, "cssfilter: %s: cannot be written\n", output.c_str());
            return exitIo;
        }
    }
    if (code == 0) {
        std::fprintf(stderr, "%s: %lu bytes of CSS%s%s\n", path.c_str(), static_cast<unsigned long>(size),
                     output.empty() ? "" : " written to ", output.c_str());
    }
    return reportResult(path, code);
}

}  // namespace

int runExport(const ExportOptions& options, const FilterLibrary& filter) {
    if (!options.output.empty() && options.files.size() != 1) {
        std::fprintf(stderr, "cssfilter export: -o takes the CSS of one FILE\n");
        return exitUsage;
    }
    std::fflush(stdout);
    return forEachFile(options.files, [&](const std::string& path) {
        return exportOne(path, options.output, filter.calls());
    });
}

}  // namespace cssfilter::tool
