// The round trip a host makes through the filter, run through the exports
// alone (FilterCalls), so that it runs alike against the linked library and
// a loaded cssfilter.dll: CSS imported to a style block; each record applied
// to a host style; the styles laid into a host document; the document
// exported; the exported text imported again and its records compared with
// the first ones; and the second block's document exported again, which
// must give the first export's bytes (a fixpoint).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/document_builder.h"
#include "inspect/filter_calls.h"

namespace cssfilter {

// The host document a host makes of a style block: one style per record, in
// block order, each a default host style (no list, automatic text colour, no
// background, every other field zero, no base) with the record's kind, name
// and masks and, of its fields, those whose mask bits the record sets; the
// extension blocks stay behind. Version 1000, one section. Throws
// std::invalid_argument when `block` is not a style block whose records lie
// within it, and when it holds more records than a style table counts.
Bytes documentFromStyleBlock(const std::uint8_t* block, std::size_t size);
Bytes documentFromStyleBlock(const Bytes& block);

// One field a style states differently after the round trip, in the text
// forms of its values ("(unset)" where the record does not set its bit).
struct FieldDifference {
    std::string field;
    std::string first;
    std::string second;
};

// A style of the first block with its differences ("style" with "present"
// and "(missing)" when the second block has no style of its name).
struct StyleDifferences {
    std::string name;  // UTF-8
    std::vector<FieldDifference> fields;
};

// One rule the second export prints differently, by selector: the two lines
// without their CR LF ("" where that export has no rule of the selector).
struct RuleDifference {
    std::string first;
    std::string second;
};

struct RoundTripReport {
    // The step that failed ("import", "export", "second import", "second
    // export") and its result code; "host document" with -1 for a block that
    // no style table can hold (more than 65,535 records) or that does not
    // read as a style block; empty when every step succeeded.
    std::string failedStep;
    int failedCode = 0;
    std::size_t firstRecords = 0;   // records of the first import
    std::size_t secondRecords = 0;  // records of the import of the export
    // The records the export writes (paragraph and character styles with a
    // name), each compared field by field with the record of its name.
    std::size_t stylesCompared = 0;
    // The kinds of those styles and every field either record sets.
    std::size_t fieldsCompared = 0;
    std::vector<StyleDifferences> differences;  // the styles with a difference, in block order
    std::string firstExport;
    std::string secondExport;
    std::vector<RuleDifference> changedRules;  // where the two exports differ

    bool fixpoint() const { return failedStep.empty() && firstExport == secondExport; }
    bool keepsEverything() const { return fixpoint() && differences.empty(); }
};

// The whole round trip of `css` (8-bit, or UTF-8 or UTF-16 with their
// marks; a terminator is added). A failing step ends the trip and is
// reported, with what the steps before it found; nothing is thrown for
// what the filter returns.
RoundTripReport roundTripCss(const FilterCalls& filter, std::string_view css);

// The report as text: the counts of each step, each style that differs with
// its fields (first and second value), the rules the second export changed,
// and a closing line of counts.
std::string printRoundTrip(const RoundTripReport& report);

}  // namespace cssfilter
