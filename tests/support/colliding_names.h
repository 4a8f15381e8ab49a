// Class names crafted to collide in a hash, for the flooding tests and
// benchmarks: each name is "." followed by k blocks, where block i is one of
// two strings chosen so that both leave the hash in the same state. The 2^k
// names then share one state, and so one hash (Joux's multicollision: k
// birthday searches give 2^k names). The hashes attacked are the unseeded
// ones the filter used before its tables were keyed per call; they are
// copied here, as an attacker would have them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter::test {

enum class FloodTarget {
    UnitsHash,  // FNV-1a over the UTF-16 units of a style name (the name set)
    TextHash,   // the four-bytes-a-step text hash (the cascade index)
};

// The unseeded units hash as it was, for checking the names made here.
std::uint32_t unseededUnitsHash(std::u16string_view units);

// `count` distinct class names (".", then letters), all of one length, that
// collide in `target`: every name's text hash (TextHash) or the hash of its
// UTF-16 units with the terminating NUL (UnitsHash) is the same. `seed`
// chooses among the many such sets.
std::vector<std::string> collidingClassNames(FloodTarget target, std::size_t count, std::uint64_t seed = 1);

// `count` distinct class names of `length` bytes (the "." counted), drawn at
// random from `seed`.
std::vector<std::string> randomClassNames(std::size_t count, std::size_t length, std::uint64_t seed = 1);

// A sheet of one rule per name, one declaration each:
// ".name { color: #rrggbb }" with a colour taken from the rule's number.
std::string oneRulePerName(const std::vector<std::string>& names);

// How many names of `length` bytes fill a sheet of about `bytes` made by
// oneRulePerName.
std::size_t namesForSheetBytes(std::size_t bytes, std::size_t length);

// The length of the names collidingClassNames(target, count) makes.
std::size_t collidingNameLength(FloodTarget target, std::size_t count);

// `count` class names ".fN" (N counting up from 0) whose `bucketOf(name)` is
// that of ".f0": names of one bucket of a table whose hash and key are known,
// found by search (about `count` times the table's buckets tries).
template <class BucketOf>
std::vector<std::string> namesOfOneBucket(std::size_t count, BucketOf bucketOf) {
    std::vector<std::string> names;
    const auto target = bucketOf(std::string(".f0"));
    std::string name;
    for (std::uint64_t n = 0; names.size() < count; ++n) {
        name = ".f" + std::to_string(n);
        if (bucketOf(name) == target) names.push_back(name);
    }
    return names;
}

}  // namespace cssfilter::test
