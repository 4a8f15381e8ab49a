// The generated host documents the export benchmarks time.
#pragma once

#include "inspect/document_builder.h"

namespace cssfilter::bench {

// `count` paragraph and character styles (every third a character style),
// each stating fonts, colours, alignment, margins and line height.
Bytes generatedDocument(int count);

}  // namespace cssfilter::bench
