/*
 * Turns a decoded style block into JSON and that JSON into text. blockJson walks records and,
 * within each, the extension blocks, passing both kinds of item list through itemsJson, and puts
 * the result code before the block's own values. Key order is kept, so the output follows the
 * order of insertion.
 */
#include "block_print.h"

#include <vector>

#include "inspect/filter_error_name.h"

namespace cssfilter::tool {

namespace {

using Json = nlohmann::ordered_json;

Json itemsJson(const std::vector<DumpItem>& items) {
    Json out = Json::object();
    for (const DumpItem& item : items) {
        // An item that has a number gives a JSON number, even for 0. A repeated key would replace
        // the earlier value.
        out[item.key] = item.number ? Json(*item.number) : Json(item.text);
    }
    return out;
}

}  // namespace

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
    // A code without a name gives a null pointer here, so the JSON says "unknown" instead.
    const char* name = filterErrorName(code);
    return {{"result", {{"code", code}, {"name", name != nullptr ? name : "unknown"}}},
            {"usedSize", block.usedSize},
            {"headerSize", block.headerSize},
            {"headerTag", block.headerTag},
            {"recordCount", block.recordCount},
            {"records", records},
            {"problems", block.problems}};
}

std::string jsonText(const Json& json) {
    // The default error handler would throw on bytes that are not UTF-8.
    return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace cssfilter::tool
