#include "export/staged_rules.h"

#include <algorithm>
#include <cstring>

#include "vocab/invariant.h"

namespace cssfilter {

void StagedRules::append(const char* text, std::size_t n) {
    while (n > 0) {
        if (room() == 0) {
            // Left uninitialised: every byte is written before it is read.
            chunks_.push_back(std::unique_ptr<char[]>(new char[chunkSize]));
            used_ = 0;
        }
        const std::size_t part = std::min(n, room());
        std::memcpy(chunks_.back().get() + used_, text, part);
        stored(part);
        text += part;
        n -= part;
    }
}

void StagedRules::ruleFinished() {
    ends_.push_back(total_);
}

// Each rule reaches the sink as the pieces that lie in one chunk each.
void StagedRules::writeTo(OutputSink& sink) {
    // Every staged byte belongs to a finished rule, so the sink receives
    // the total it is told of.
    CSSF_ASSERT(ends_.empty() ? total_ == 0 : ends_.back() == total_);
    sink.expectTotal(total_);
    std::uint64_t start = 0;
    for (const std::uint64_t end : ends_) {
        for (std::uint64_t at = start; at < end;) {
            const std::size_t chunk = static_cast<std::size_t>(at / chunkSize);
            const std::size_t offset = static_cast<std::size_t>(at % chunkSize);
            const std::size_t part =
                static_cast<std::size_t>(std::min<std::uint64_t>(end - at, chunkSize - offset));
            sink.append(chunks_[chunk].get() + offset, part);
            at += part;
        }
        sink.ruleFinished();
        start = end;
    }
    chunks_.clear();
    ends_.clear();
    used_ = 0;
    total_ = 0;
}

}  // namespace cssfilter
