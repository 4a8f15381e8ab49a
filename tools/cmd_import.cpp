// cssfilter import FILE.css [--json | --explain]: the file's bytes (8-bit
// text, or UTF-8 or UTF-16 with a byte-order mark) imported as a host would, and the
// style block that comes back printed record by record: name, kind, every
// field a mask or a non-zero value marks, each extension block decoded.
// --explain runs the same import with an observer and first reports what it
// dropped or left unused (import_explain.h).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "filter/entry_call.h"
#include "filter/exports.h"
#include "import/import_context.h"
#include "inspect/filter_error_name.h"
#include "inspect/style_block_dump.h"
#include "platform/win32.h"
#include "tools/commands.h"
#include "tools/host_files.h"
#include "tools/import_explain.h"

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

Json blockJson(const DecodedStyleBlock& block, int code, long echoed) {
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
            {"echoedBytes", echoed},
            {"usedSize", block.usedSize},
            {"headerSize", block.headerSize},
            {"headerTag", block.headerTag},
            {"recordCount", block.recordCount},
            {"records", records},
            {"problems", block.problems}};
}

// Runs `call` with standard output sent to a scratch file; `echoed` gets the
// number of bytes written there.
template <typename Call>
int withEchoCaptured(long& echoed, Call call) {
    std::fflush(stdout);
    std::FILE* scratch = std::tmpfile();
    const int saved = scratch != nullptr ? dup(fileno(stdout)) : -1;
    if (saved < 0 || dup2(fileno(scratch), fileno(stdout)) < 0) {
        if (saved >= 0) close(saved);
        if (scratch != nullptr) std::fclose(scratch);
        return call();
    }
    const int code = call();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fseek(scratch, 0, SEEK_END);
    echoed = std::ftell(scratch);
    std::fclose(scratch);
    return code;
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

    // The front end echoes the bytes it cannot use to standard output; they
    // go to a scratch file instead and only their count is shown.
    HGLOBAL styles = nullptr;
    long echoed = 0;
    // With --explain the entry point's own call runs, its context observed.
    ImportExplain explanation;
    const int code = withEchoCaptured(echoed, [&]() -> int {
        if (!explain) return VN_Ex_Import(0, 0, text.data(), &styles, 0, 0);
        return runEntryCall([&] {
            auto context = std::make_unique<ImportContext>(0, 0, text.data(), &styles, 0, 0);
            context->setObserver(&explanation);
            return context;
        });
    });
    if (explain) std::printf("%s\n", explanation.report().c_str());

    DecodedStyleBlock block;
    if (styles != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(styles));
        block = decodeStyleBlock(bytes, GlobalSize(styles));
        GlobalUnlock(styles);
        GlobalFree(styles);
    }
    if (json) {
        std::printf("%s\n", blockJson(block, code, echoed).dump(2).c_str());
    } else {
        if (code == 0) std::fputs(dumpStyleBlock(block).c_str(), stdout);
        if (echoed > 0) std::printf("front end echo: %ld bytes it could not read\n", echoed);
        printResult(code);
    }
    return code == 0 ? exitOk : exitFilterError;
}

}  // namespace cssfilter::tool
