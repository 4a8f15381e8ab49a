// How import and show print a style block: the stable dump of src/inspect,
// or the same decoded block as JSON (tools/README.md gives its schema).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "inspect/style_block_dump.h"

namespace cssfilter::tool {

// The block as JSON, fields in record order; `code` is the filter's result.
nlohmann::ordered_json blockJson(const DecodedStyleBlock& block, int code);
// JSON text, two-space indented; bytes that are not UTF-8 become U+FFFD.
std::string jsonText(const nlohmann::ordered_json& json);

}  // namespace cssfilter::tool
