// NameSet: the style names the import has made records for, so that a name
// met again is seen in one lookup. The set keeps no copy of any name: it is
// an open-addressed table of (hash, index) pairs, where the index names an
// entry of the caller's own records, and the caller tells whether the name
// of an entry equals the one asked about. The table doubles when it would be
// more than three quarters full, so a name costs 11 to 21 bytes of table and
// no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

class NameSet {
  public:
    using Name = std::basic_string_view<WCHAR>;
    // What find and insert give when the name has no entry.
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    // The entry of a name equal to `name`, or kAbsent. `nameEquals(entry,
    // name)` answers for an entry the set holds whether its name equals
    // `name`; it is asked only about entries whose names hash alike.
    template <class NameEquals>
    std::uint32_t find(Name name, const NameEquals& nameEquals) const {
        if (slots_.empty()) return kAbsent;
        return slots_[slotOf(name, unitsHash(name), nameEquals)].entry;
    }

    // Adds `entry` (below kAbsent) as the entry of `name` unless an entry
    // of an equal name is there: returns that entry, or kAbsent when `entry`
    // was added. Throws std::bad_alloc (the set then unchanged) when the
    // table cannot grow.
    template <class NameEquals>
    std::uint32_t insert(Name name, std::uint32_t entry, const NameEquals& nameEquals) {
        if (4 * (count_ + 1) > 3 * slots_.size()) grow();
        const std::uint32_t hash = unitsHash(name);
        Slot& slot = slots_[slotOf(name, hash, nameEquals)];
        if (slot.entry != kAbsent) return slot.entry;
        slot = Slot{hash, entry};
        ++count_;
        return kAbsent;
    }

    std::size_t size() const { return count_; }

  private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t entry;  // kAbsent marks a free slot
    };

    // The slot holding the name's entry, or the free slot where it belongs.
    template <class NameEquals>
    std::size_t slotOf(Name name, std::uint32_t hash, const NameEquals& nameEquals) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
            const Slot& slot = slots_[index];
            if (slot.entry == kAbsent) return index;
            if (slot.hash == hash && nameEquals(slot.entry, name)) return index;
        }
    }

    void grow();

    std::vector<Slot> slots_;  // a power of two of them, or none
    std::size_t count_ = 0;
};

}  // namespace cssfilter
