// NameSet: the style names the import has made records for, so that a name
// met again is seen in one lookup. The names' code units lie one after the
// other in one buffer and an open-addressed table holds where each begins;
// both grow geometrically, so a name costs no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace cssfilter {

class NameSet {
  public:
    using Name = std::basic_string_view<WCHAR>;

    // Adds the name unless it is there (the same code units, the same
    // length); true when it was added. Throws std::bad_alloc (the set then
    // unchanged) when the storage cannot grow, std::length_error beyond 4 G
    // units in all.
    bool insert(Name name);
    bool contains(Name name) const;
    std::size_t size() const { return count_; }
    // The names lie in insertion order: a name inserted when unitCount() was
    // `start` is the `length` units from there, valid while the set lives.
    std::size_t unitCount() const { return units_.size(); }
    Name unitsAt(std::size_t start, std::size_t length) const { return Name(units_.data() + start, length); }

  private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t start;   // offset of the name in units_
        std::uint32_t length;  // units; kEmpty marks a free slot
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The slot holding the name, or the free slot where it belongs.
    std::size_t find(Name name, std::uint32_t hash) const;
    void grow();

    std::vector<WCHAR> units_;
    std::vector<Slot> slots_;  // a power of two, at most half full
    std::size_t count_ = 0;
};

}  // namespace cssfilter
