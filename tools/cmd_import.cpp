// cssfilter import FILE.css... [--json] [--explain] [-o BLOCKFILE]: each
// file's bytes (8-bit text, or UTF-8 or UTF-16 with a byte-order mark)
// imported as a host would, and the style block that comes back printed
// record by record: name, kind, every field a mask or a non-zero value
// marks, each extension block decoded. --explain runs the same import with
// an observer and first reports what it dropped or left unused
// (import_explain.h); -o saves the block's bytes as they came back.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "block_print.h"
#include "commands.h"
#include "filter/entry_call.h"
#include "host_files.h"
#include "import/import_context.h"
#include "import_explain.h"
#include "platform/win32.h"

namespace cssfilter::tool {

namespace {

using Json = nlohmann::ordered_json;

// One file imported; its JSON document (with --json) added to `documents`.
int importOne(const std::string& path, const ImportOptions& options, const FilterCalls& calls,
              Json& documents) {
    std::vector<char> text;
    if (!readFileOrReport(path, text)) return exitIo;
    // Terminated for either reading: a zero byte, and a zero unit at an even
    // offset for UTF-16.
    text.insert(text.end(), {'\0', '\0', '\0'});

    MovableBlock styles;
    // With --explain the entry point's own call runs in the linked filter,
    // its context observed (bytes the scanner skipped are listed there).
    ImportExplain explanation;
    const int code = [&]() -> int {
        if (!options.explain) return calls.exImport(0, 0, text.data(), styles.receive(), 0, 0);
        return runEntryCall(kImportOutOfMemory, [&] {
            auto context = std::make_unique<ImportContext>(0, 0, text.data(), styles.receive(), 0, 0);
            context->setObserver(&explanation);
            return context;
        });
    }();

    const std::vector<char> bytes = styles.contents();
    if (!options.output.empty() && styles.handle() != nullptr &&
        !writeFileOrReport(options.output, bytes.data(), bytes.size())) {
        return exitIo;
    }
    const DecodedStyleBlock block =
        decodeStyleBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (options.json) {
        Json document = {{"file", path}};
        document.update(blockJson(block, code));
        if (options.explain) document["explain"] = explanation.json();
        documents.push_back(std::move(document));
    } else {
        if (options.explain) std::printf("%s\n", explanation.report().c_str());
        if (code == 0) std::fputs(dumpStyleBlock(block).c_str(), stdout);
    }
    if (!options.output.empty() && styles.handle() != nullptr) {
        std::fprintf(stderr, "%s: %zu bytes of style block saved in %s\n", path.c_str(), bytes.size(),
                     options.output.c_str());
    }
    return reportResult(path, code);
}

}  // namespace

int runImport(const ImportOptions& options, const FilterLibrary& filter) {
    if (!options.output.empty() && options.files.size() != 1) {
        std::fprintf(stderr, "cssfilter import: -o saves the style block of one FILE\n");
        return exitUsage;
    }
    if (options.explain && !filter.isLinked()) {
        std::fprintf(
            stderr,
            "cssfilter import: --explain observes the linked filter; a DLL has no diagnostics hooks\n");
        return exitUsage;
    }
    Json documents = Json::array();
    const auto each = [&](const std::string& path) {
        return importOne(path, options, filter.calls(), documents);
    };
    const int code = forEachFile(options.files, each, !options.json);
    if (options.json && !documents.empty()) {
        std::printf(
            "%s\n",
            jsonText(documents.size() == 1 && options.files.size() == 1 ? documents[0] : documents).c_str());
    }
    return code;
}

}  // namespace cssfilter::tool
