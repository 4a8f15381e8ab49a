// NameSet: the style names the import has made records for, so that a name
// met again is seen in one lookup. The set keeps no copy of a name it holds
// in its table: the table chains (hash, index) nodes per bucket, where the
// index names an entry of the caller's own records, and the caller tells
// whether the name of an entry equals the one asked about. Names hash with a
// keyed hash under the caller's key (per call, so names cannot be made to
// collide without it), and no bucket's chain grows beyond kLongChain: the
// names that would lengthen it are kept in an ordered overflow, a copy of
// each, so a lookup costs at most kLongChain steps and a search in that
// overflow, whatever the names and whoever knows the key. There is about
// one bucket per name (the bucket array doubles when it would have fewer),
// so a name costs 16 to 32 bytes and no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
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
    // The most nodes a bucket's chain holds.
    static constexpr std::size_t kLongChain = 16;

    explicit NameSet(HashKey key) : key_(key) {}

    // The entry of a name equal to `name`, or kAbsent. `nameEquals(entry,
    // name)` answers for an entry the set holds whether its name equals
    // `name`; it is asked only about entries whose names hash alike.
    template <class NameEquals>
    std::uint32_t find(Name name, const NameEquals& nameEquals) const {
        if (heads_.empty()) return kAbsent;
        const std::uint32_t hash = keyedUnitsHash(key_, name);
        std::size_t length = 0;
        const std::uint32_t entry = findInChain(name, hash, nameEquals, length);
        if (entry != kAbsent || (heads_[hash & mask()] & kOverflowed) == 0) return entry;
        return findOverflow(name);
    }

    // Adds `entry` (below kAbsent) as the entry of `name` unless an entry
    // of an equal name is there: returns that entry, or kAbsent when `entry`
    // was added. Throws std::bad_alloc (the set then unchanged) when the
    // table cannot grow.
    template <class NameEquals>
    std::uint32_t insert(Name name, std::uint32_t entry, const NameEquals& nameEquals) {
        if (nodes_.size() + 1 > heads_.size()) grow();
        const std::uint32_t hash = keyedUnitsHash(key_, name);
        std::size_t length = 0;
        const std::uint32_t found = findInChain(name, hash, nameEquals, length);
        if (found != kAbsent) return found;
        std::uint32_t& head = heads_[hash & mask()];
        if (length >= kLongChain) {
            const std::uint32_t overflowed = addToOverflow(name, entry);
            if (overflowed != kAbsent) return overflowed;
            head |= kOverflowed;
        } else {
            if ((head & kOverflowed) != 0) {
                const std::uint32_t overflowed = findOverflow(name);
                if (overflowed != kAbsent) return overflowed;
            }
            if (nodes_.size() >= kNoNode) throw std::length_error("too many names");
            nodes_.push_back(Node{hash, entry, head & ~kOverflowed});
            head = static_cast<std::uint32_t>(nodes_.size() - 1) | (head & kOverflowed);
        }
        return kAbsent;
    }

    std::size_t size() const { return nodes_.size() + overflow_.size(); }

    // For tests: the longest chain a lookup has walked, and how many names
    // the overflow holds.
    std::size_t longestWalk() const { return longestWalk_; }
    std::size_t overflowSize() const { return overflow_.size(); }

  private:
    struct Node {
        std::uint32_t hash;
        std::uint32_t entry;
        std::uint32_t next;  // kNoNode ends the chain
    };
    // A head is the index of its chain's first node, or kNoNode; its top bit
    // tells that names of the bucket are in the overflow.
    static constexpr std::uint32_t kOverflowed = 0x80000000u;
    static constexpr std::uint32_t kNoNode = 0x7FFFFFFFu;

    std::size_t mask() const { return heads_.size() - 1; }

    // The entry of the name in its bucket's chain, or kAbsent; `length` is
    // then the chain's length.
    template <class NameEquals>
    std::uint32_t findInChain(Name name, std::uint32_t hash, const NameEquals& nameEquals,
                              std::size_t& length) const {
        length = 0;
        std::uint32_t node = heads_[hash & mask()] & ~kOverflowed;
        for (; node != kNoNode; node = nodes_[node].next) {
            ++length;
            if (nodes_[node].hash == hash && nameEquals(nodes_[node].entry, name)) break;
        }
        if (length > longestWalk_) longestWalk_ = length;
        return node != kNoNode ? nodes_[node].entry : kAbsent;
    }
    std::uint32_t findOverflow(Name name) const;
    // The overflow's entry of the name, or kAbsent once `entry` is added
    // under a kept copy of the name.
    std::uint32_t addToOverflow(Name name, std::uint32_t entry);
    Name keptCopy(Name name);
    void grow();

    HashKey key_;
    std::vector<std::uint32_t> heads_;  // a power of two of them, or none
    std::vector<Node> nodes_;
    // The overflow, ordered by the names' units; the names it views are
    // copies kept in chunks of their own.
    std::map<Name, std::uint32_t> overflow_;
    std::vector<std::unique_ptr<WCHAR[]>> keptChunks_;
    WCHAR* keptNext_ = nullptr;
    std::size_t keptRoom_ = 0;
    mutable std::size_t longestWalk_ = 0;
};

}  // namespace cssfilter
