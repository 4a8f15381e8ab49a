// cssfilter import FILE.css [--json | --explain]: the file's bytes (8-bit
// text, or UTF-8 or UTF-16 with a byte-order mark) imported as a host would, and the
// style block that comes back printed record by record: name, kind, every
// field a mask or a non-zero value marks, each extension block decoded.
// --explain runs the same import with an observer and first reports what it
// dropped or left unused (import_explain.h).
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands.h"
#include "filter/entry_call.h"
#include "filter/exports.h"
#include "host_files.h"
#include "import/import_context.h"
#include "import_explain.h"
#include "inspect/filter_error_name.h"
#include "inspect/style_block_dump.h"
#include "platform/win32.h"

namespace cssfilter::tool {

namespace {

using Json = nlohmann::ordered_json;  // fields in record order

Json itemsJson(const std::vector<DumpItem>& items) {
    Json out = Json::object();
    for (const DumpItem& item : items) {
        out[item.key] = item.number ? Json(*item.number) : Json(item.text);
    }
    return out;
}

Json blockJson(const DecodedStyleBlock& block, int code) {
    Json records = Json::array();
    for (const DecodedRecord& record : block.records) {
        Json blocks = Json::array();
        for (const DecodedExtension& extension : record.blocks) {
            blocks.push_back({{"blockCode", extension.blockCode},
                              {"kind", extension.kind},
                              {"blockSize", extension.blockSize},
                              {"arguments", {extension.argument1, extension.argument2, extension.argument3}},
                              {"payload", itemsJson(extension.payload)}});
        }
        records.push_back({{"name", record.name},
                           {"styleKind", record.styleKind},
                           {"recordSize", record.recordSize},
                           {"nameSize", record.nameSize},
                           {"fields", itemsJson(record.fields)},
                           {"blocks", blocks},
                           {"problems", record.problems}});
    }
    const char* name = filterErrorName(code);
    return {{"result", {{"code", code}, {"name", name != nullptr ? name : "unknown"}}},
            {"usedSize", block.usedSize},
            {"headerSize", block.headerSize},
            {"headerTag", block.headerTag},
            {"recordCount", block.recordCount},
            {"records", records},
            {"problems", block.problems}};
}

}  // namespace

int runImport(int argc, char** argv) {
    bool json = false;
    bool explain = false;
    bool usable = true;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && !json) {
            json = true;
        } else if (std::strcmp(argv[i], "--explain") == 0 && !explain) {
            explain = true;
        } else if (path == nullptr) {
            path = argv[i];
        } else {
            usable = false;
        }
    }
    if (path == nullptr || !usable || (json && explain)) {
        std::fprintf(stderr, "usage: cssfilter import FILE.css [--json | --explain]\n");
        return exitUsage;
    }
    std::vector<char> text;
    if (!readWholeFile(path, text)) return exitIo;
    // Terminated for either reading: a zero byte, and a zero unit at an even
    // offset for UTF-16.
    text.insert(text.end(), {'\0', '\0', '\0'});

    HGLOBAL styles = nullptr;
    // With --explain the entry point's own call runs, its context observed
    // (bytes the scanner skipped are listed there).
    ImportExplain explanation;
    const int code = [&]() -> int {
        if (!explain) return VN_Ex_Import(0, 0, text.data(), &styles, 0, 0);
        return runEntryCall(kImportOutOfMemory, [&] {
            auto context = std::make_unique<ImportContext>(0, 0, text.data(), &styles, 0, 0);
            context->setObserver(&explanation);
            return context;
        });
    }();
    if (explain) std::printf("%s\n", explanation.report().c_str());

    DecodedStyleBlock block;
    if (styles != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(styles));
        block = decodeStyleBlock(bytes, GlobalSize(styles));
        GlobalUnlock(styles);
        GlobalFree(styles);
    }
    if (json) {
        std::printf("%s\n", blockJson(block, code).dump(2).c_str());
    } else {
        if (code == 0) std::fputs(dumpStyleBlock(block).c_str(), stdout);
        printResult(code);
    }
    return code == 0 ? exitOk : exitFilterError;
}

}  // namespace cssfilter::tool
