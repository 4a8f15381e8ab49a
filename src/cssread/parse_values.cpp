#include "cssread/parse_values.h"

namespace cssfilter {

void ParseValues::discard(void* value) noexcept {
    const std::size_t index = indexOf(value);
    if (index != kNone) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ParseValues::clear() noexcept {
    while (!entries_.empty()) entries_.pop_back();
}

}  // namespace cssfilter
