#include "import/name_set.h"

#include <algorithm>

namespace cssfilter {

namespace {

constexpr std::size_t kFirstBuckets = 256;
// Units of the overflow's copies per chunk (a longer name has its own).
constexpr std::size_t kKeptChunkUnits = 4096;

}  // namespace

std::uint32_t NameSet::findOverflow(Name name) const {
    const auto found = overflow_.find(name);
    return found == overflow_.end() ? kAbsent : found->second;
}

// One search of the ordered overflow, and the new name placed where it ended.
std::uint32_t NameSet::addToOverflow(Name name, std::uint32_t entry) {
    const auto at = overflow_.lower_bound(name);
    if (at != overflow_.end() && at->first == name) return at->second;
    overflow_.emplace_hint(at, keptCopy(name), entry);
    return kAbsent;
}

NameSet::Name NameSet::keptCopy(Name name) {
    if (name.size() > keptRoom_) {
        const std::size_t units = std::max(kKeptChunkUnits, name.size());
        keptChunks_.push_back(std::make_unique<WCHAR[]>(units));
        keptNext_ = keptChunks_.back().get();
        keptRoom_ = units;
    }
    std::copy(name.begin(), name.end(), keptNext_);
    const Name kept(keptNext_, name.size());
    keptNext_ += name.size();
    keptRoom_ -= name.size();
    return kept;
}

// Doubles the buckets and chains every node again by its stored hash: bucket
// b splits into b and b + the old count, so no chain grows, and both keep
// b's overflow mark. On failure (memory) the set is unchanged.
void NameSet::grow() {
    const std::size_t oldCount = heads_.size();
    std::vector<std::uint32_t> heads(oldCount == 0 ? kFirstBuckets : 2 * oldCount, kNoNode);
    // Room for a node per bucket, so the nodes grow with the buckets.
    nodes_.reserve(heads.size());
    const std::size_t newMask = heads.size() - 1;
    for (std::size_t b = 0; b < oldCount; ++b) {
        const std::uint32_t mark = heads_[b] & kOverflowed;
        heads[b] |= mark;
        heads[b + oldCount] |= mark;
    }
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
        std::uint32_t& head = heads[nodes_[node].hash & newMask];
        nodes_[node].next = head & ~kOverflowed;
        head = static_cast<std::uint32_t>(node) | (head & kOverflowed);
    }
    heads_.swap(heads);
}

}  // namespace cssfilter
