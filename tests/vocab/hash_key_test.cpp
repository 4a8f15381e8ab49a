// A call's hash key: drawn anew for each call, from its state and its time.
#include "vocab/hash_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

namespace cssfilter {
namespace {

std::pair<std::uint32_t, std::uint32_t> pairOf(HashKey key) {
    return {key.k0, key.k1};
}

// Calls whose states lie apart get other keys, and one state gets other
// keys as the counter moves.
TEST(HashKey, DiffersBetweenCallsAndOverTime) {
    const int states[2] = {0, 0};
    EXPECT_NE(pairOf(drawHashKey(&states[0])), pairOf(drawHashKey(&states[1])));
    std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (int i = 0; i < 1000 && keys.size() < 2; ++i) keys.insert(pairOf(drawHashKey(&states[0])));
    EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
}  // namespace cssfilter
