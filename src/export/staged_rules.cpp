#include "export/staged_rules.h"

namespace cssfilter {

void StagedRules::ruleFinished() {
    ends_.push_back(text_.size());
}

void StagedRules::writeTo(OutputSink& sink) {
    std::size_t start = 0;
    for (std::size_t end : ends_) {
        sink.append(text_.data() + start, end - start);
        sink.ruleFinished();
        start = end;
    }
    text_.clear();
    ends_.clear();
}

}  // namespace cssfilter
