// StagedRules: the printed text of the rules the export has converted so far,
// held until the walk over the style table ends, with the end of each rule,
// so that the sink receives the rules one by one with its flush points
// between them. Text is appended and formatted as the sink does it.
//
// The text is kept in chunks of fixed size that are never moved, so staging
// copies every byte once and holds at most one chunk of spare room, however
// long the text grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "export/output_sink.h"
#include "export/text_format.h"

namespace cssfilter {

class StagedRules {
  public:
    static constexpr std::size_t chunkSize = 64 * 1024;

    // Appends n bytes of text to the rule being printed.
    void append(const char* text, std::size_t n);
    // Formats as OutputSink::appendFormat does (formatText, at most 1,023
    // characters) and appends the characters stored.
    template <typename... Args>
    void appendFormat(const FormatPattern& pattern, const Args&... args) {
        // Formats in place when the longest text fits in the current chunk.
        if (room() >= kFormatLimit) {
            const int written = formatText(chunks_.back().get() + used_, pattern, args...);
            if (written > 0) stored(static_cast<std::size_t>(written));
            return;
        }
        char formatted[kFormatLimit];
        const int written = formatText(formatted, pattern, args...);
        if (written > 0) append(formatted, static_cast<std::size_t>(written));
    }
    // The rule being printed is complete.
    void ruleFinished();

    // Hands every rule to the sink in order, calling sink.ruleFinished()
    // after each, and forgets them. The sink learns the total length first
    // (OutputSink::expectTotal). Raises the sink's codes.
    void writeTo(OutputSink& sink);

    std::size_t ruleCount() const { return ends_.size(); }
    // Bytes staged so far.
    std::uint64_t size() const { return total_; }

  private:
    std::size_t room() const { return chunks_.empty() ? 0 : chunkSize - used_; }
    void stored(std::size_t n) {
        used_ += n;
        total_ += n;
    }

    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t used_ = 0;             // bytes used in the last chunk
    std::uint64_t total_ = 0;          // bytes in all chunks
    std::vector<std::uint64_t> ends_;  // offset in the text after each rule
};

}  // namespace cssfilter
