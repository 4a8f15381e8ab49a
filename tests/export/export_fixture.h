// Runs the export's conversion and rule writer over a list of records, as the
// walk hands them over, and returns the CSS text or the raised code.
#pragma once

#include <string>
#include <vector>

#include "inspect/document_builder.h"

namespace cssfilter::test {

struct ExportResult {
    int code = 0;      // 0, or the FilterError raised
    std::string text;  // the CSS text when code is 0
};

// Converts every record in table order (positions 1..n, no skip rules),
// prints the rules into a memory-mode sink and returns its text.
ExportResult convertRecords(const std::vector<StyleRecordBuilder>& records);

// The text for records that must convert without failure.
std::string cssOf(const std::vector<StyleRecordBuilder>& records);

}  // namespace cssfilter::test
