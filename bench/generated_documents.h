// The generated inputs the benchmarks time: host documents for the export,
// sheets of tiny rules for the import.
#pragma once

#include <cstddef>
#include <string>

#include "inspect/document_builder.h"

namespace cssfilter::bench {

// `count` paragraph and character styles (every third a character style),
// each stating fonts, colours, alignment, margins and line height.
Bytes generatedDocument(int count);

// `count` rules of one distinct class selector and two declarations each,
// ".cN { color: #xxxxxx; font-weight: bold }": about 45 bytes of text and
// one record of about 300 bytes a rule.
std::string tinyRules(std::size_t count);

}  // namespace cssfilter::bench
