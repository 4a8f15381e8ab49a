// StagedRules: the printed text of the rules the export has converted so far,
// held until the walk over the style table ends, with the end of each rule,
// so that the sink receives the rules one by one with its flush points
// between them. Text is appended and formatted as the sink does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/output_sink.h"
#include "export/text_format.h"

namespace cssfilter {

class StagedRules {
  public:
    // Appends n bytes of text to the rule being printed.
    void append(const char* text, std::size_t n) { text_.append(text, n); }
    // Formats as OutputSink::appendFormat does (formatText, at most 1,023
    // characters) and appends the characters stored.
    template <typename... Args>
    void appendFormat(const FormatPattern& pattern, const Args&... args) {
        char formatted[kFormatLimit];
        const int written = formatText(formatted, pattern, args...);
        if (written > 0) text_.append(formatted, static_cast<std::size_t>(written));
    }
    // The rule being printed is complete.
    void ruleFinished();

    // Hands every rule to the sink in order, calling sink.ruleFinished()
    // after each, and forgets them. Raises the sink's codes.
    void writeTo(OutputSink& sink);

    std::size_t ruleCount() const { return ends_.size(); }

  private:
    std::string text_;
    std::vector<std::size_t> ends_;  // offset in text_ after each rule
};

}  // namespace cssfilter
