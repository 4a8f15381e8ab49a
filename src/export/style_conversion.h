// StyleConversion: the step between the export's walk over the style table
// and the rule writer.
//
// The walk (export/export_context.cpp) hands every record that passes its
// skip rules to convertStyle, in table order; after the walk it calls
// writeRules once, and then finishes the sink. The conversion owns what it
// collects (the printed rules), so it lives exactly as long as the export's
// context. Failures are raised as FilterError codes; any other
// exception ends the export with BadArguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "export/output_sink.h"
#include "hostformats/style_table.h"

namespace cssfilter {

class StyleConversion {
  public:
    virtual ~StyleConversion() = default;

    // One record that passed the skip rules. `table` is the export's view of
    // the document (base reduction resets fields of this record in the
    // table's copy of it, table.record(position); its base is
    // table.current(baseStyle)); `position` counts from 1.
    virtual void convertStyle(StyleTable& table, std::uint16_t position) = 0;

    // After the walk: prints every collected rule into the sink, calling
    // sink.ruleFinished() after each one. Does not call sink.finish().
    virtual void writeRules(OutputSink& sink) = 0;
};

// The export's conversion (defined in export/style_conversion.cpp).
// `arenaLimit` caps the memory of the arena each style's rule is made in
// (tests make it run out).
std::unique_ptr<StyleConversion> makeStyleConversion(std::size_t arenaLimit = static_cast<std::size_t>(-1));

}  // namespace cssfilter
