#include "import/name_set.h"

#include <stdexcept>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

std::uint32_t nameHash(NameSet::Name name) {
    return unitsHash(name);
}

constexpr std::size_t kFirstSlots = 256;

}  // namespace

std::size_t NameSet::find(Name name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.length == kEmpty) return index;
        if (slot.hash == hash && slot.length == name.size() &&
            Name(units_.data() + slot.start, slot.length) == name)
            return index;
    }
}

bool NameSet::contains(Name name) const {
    if (slots_.empty()) return false;
    return slots_[find(name, nameHash(name))].length != kEmpty;
}

bool NameSet::insert(Name name) {
    if (name.size() >= kEmpty || units_.size() > kEmpty - 1 - name.size())
        throw std::length_error("too many style name units");
    if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) grow();
    const std::uint32_t hash = nameHash(name);
    const std::size_t index = find(name, hash);
    if (slots_[index].length != kEmpty) return false;
    const auto start = static_cast<std::uint32_t>(units_.size());
    units_.insert(units_.end(), name.begin(), name.end());
    slots_[index] = Slot{hash, start, static_cast<std::uint32_t>(name.size())};
    ++count_;
    return true;
}

// Doubles the table and places every name again; on failure (memory) the
// set is unchanged.
void NameSet::grow() {
    std::vector<Slot> old(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{0, 0, kEmpty});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == kEmpty) continue;
        std::size_t index = slot.hash & mask;
        while (slots_[index].length != kEmpty) index = (index + 1) & mask;
        slots_[index] = slot;
    }
}

}  // namespace cssfilter
