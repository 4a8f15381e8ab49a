#include "import/name_set.h"

namespace cssfilter {

namespace {

constexpr std::size_t kFirstSlots = 256;

}  // namespace

// Doubles the table and places every entry again by its stored hash; on
// failure (memory) the set is unchanged.
void NameSet::grow() {
    std::vector<Slot> old(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{0, kAbsent});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == kAbsent) continue;
        std::size_t index = slot.hash & mask;
        while (slots_[index].entry != kAbsent) index = (index + 1) & mask;
        slots_[index] = slot;
    }
}

}  // namespace cssfilter
