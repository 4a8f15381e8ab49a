// cssfilter show BLOCKFILE... [--json]: a style block saved by import -o,
// decoded and printed as import prints it (a block attached to a bug report
// reads the same as the import that made it).
#include <cstdio>
#include <vector>

#include "block_print.h"
#include "commands.h"
#include "host_files.h"

namespace cssfilter::tool {

int runShow(const ShowOptions& options) {
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    const auto showOne = [&](const std::string& path) {
        std::vector<char> bytes;
        if (!readFileOrReport(path, bytes)) return exitIo;
        const DecodedStyleBlock block =
            decodeStyleBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (options.json) {
            nlohmann::ordered_json document = {{"file", path}};
            document.update(blockJson(block, 0));
            document.erase("result");
            documents.push_back(std::move(document));
        } else {
            std::fputs(dumpStyleBlock(block).c_str(), stdout);
        }
        if (block.problems.empty()) return exitOk;
        std::fprintf(stderr, "cssfilter: %s: not a whole style block (%s)\n", path.c_str(),
                     block.problems.front().c_str());
        return exitIo;
    };
    const int code = forEachFile(options.files, showOne, !options.json);
    if (options.json && !documents.empty()) {
        std::printf("%s\n", jsonText(options.files.size() == 1 ? documents[0] : documents).c_str());
    }
    return code;
}

}  // namespace cssfilter::tool
