// Capacity of the movable blocks handed to the host (the export's text, the
// import's style block) while they grow. Growing each block by exactly what
// is added makes every reallocation move the whole block, so the copying
// grows with the square of the output; growing by half of the capacity at
// least keeps it linear. The block is cut to its exact size before it is
// handed over, so the host sees the same size and bytes either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace cssfilter {

// The largest block either may reach: sizes and offsets are 32-bit fields,
// and SIZE_T bounds a block on a 32-bit system.
constexpr std::uint64_t kMaxBlockBytes =
    std::numeric_limits<std::uint32_t>::max() < std::numeric_limits<std::size_t>::max()
        ? std::numeric_limits<std::uint32_t>::max()
        : std::numeric_limits<std::size_t>::max();

// The capacity for a block of `capacity` bytes that must hold `needed`
// bytes (at most kMaxBlockBytes): `capacity` when it suffices, otherwise
// 1.5 x `capacity` or `needed`, whichever is larger, but not beyond
// kMaxBlockBytes.
constexpr std::uint64_t grownCapacity(std::uint64_t capacity, std::uint64_t needed) {
    if (needed <= capacity) return capacity;
    const std::uint64_t geometric = capacity + capacity / 2;
    const std::uint64_t wanted = geometric > needed ? geometric : needed;
    return wanted > kMaxBlockBytes ? kMaxBlockBytes : wanted;
}

}  // namespace cssfilter
