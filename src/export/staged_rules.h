// StagedRules: the printed text of the rules the export has converted so far,
// held until the walk over the style table ends, with the end of each rule,
// so that the sink receives the rules one by one with its flush points
// between them. Text is appended and formatted as the sink does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "export/output_sink.h"
#include "platform/win32.h"

namespace cssfilter {

class StagedRules {
  public:
    // Appends n bytes of text to the rule being printed.
    void append(const char* text, std::size_t n) { text_.append(text, n); }
    // Formats with wsprintfA and appends the characters written, at most
    // 1024 (the formatter's limit), exactly as OutputSink::appendFormat.
    template <typename... Args>
    void appendFormat(const char* format, Args... args) {
        static_assert(((std::is_arithmetic_v<Args> || std::is_pointer_v<Args>)&&...),
                      "wsprintfA takes numbers and C strings only");
        char formatted[kFormatterLimit + 1];
        appendFormatted(formatted, wsprintfA(formatted, format, args...));
    }
    // The rule being printed is complete.
    void ruleFinished();

    // Hands every rule to the sink in order, calling sink.ruleFinished()
    // after each, and forgets them. Raises the sink's codes.
    void writeTo(OutputSink& sink);

    std::size_t ruleCount() const { return ends_.size(); }

  private:
    static constexpr std::size_t kFormatterLimit = 1024;
    void appendFormatted(const char* formatted, int written);

    std::string text_;
    std::vector<std::size_t> ends_;  // offset in text_ after each rule
};

}  // namespace cssfilter
