// The rule writer: style names become selector texts, and the collected
// rules are printed as CSS lines.
#pragma once

#include <optional>
#include <string>

#include "export/output_sink.h"
#include "filter/hostrecords.h"
#include "model/style_sheet.h"
#include "vocab/keywords.h"

namespace cssfilter {

// The longest selector text; a longer ANSI name is cut on a character boundary.
constexpr std::size_t kMaxSelectorBytes = 99;

// Reads the record's UTF-16 name up to its first NUL (within nameSize) and
// returns its ANSI form with every space replaced by "_", cut to 99 bytes.
// Returns nullopt for a name that is empty up to its NUL (the record is
// skipped). Raises 11 when the conversion fails or the converted name holds
// one of # { } / @ \, and 1 when the name lies outside the document.
std::optional<std::string> selectorFromName(const StyleRecordView& record);

// Prints one rule into `out` (an OutputSink or StagedRules): " selector {"
// with the rule's first selector, then each declaration as "name: value;"
// ("name: 'value';" for font-family), then "}" CR LF, and tells `out` that
// the rule is finished (the sink may flush then). Raises the sink's codes.
template <class Out>
void printRule(const CssRule& rule, Out& out) {
    const Selector* first = rule.selectors().empty() ? nullptr : rule.selectors()[0];
    const std::string selector = first == nullptr ? std::string() : first->text();
    out.appendFormat(" %s {", selector.c_str());
    for (const Declaration* declaration : rule.declarations()) {
        if (declaration == nullptr) continue;
        const char* property = propertyNameOf(declaration->propertyId());
        const char* format = declaration->propertyId() == prop::fontFamily ? "%s: '%s';" : "%s: %s;";
        out.appendFormat(format, property == nullptr ? "" : property, declaration->valueCString());
    }
    out.append("}\r\n", 3);
    out.ruleFinished();
}

// Prints every rule of the sheet in order, as printRule does.
void printRules(const StyleSheet& sheet, OutputSink& sink);

}  // namespace cssfilter
