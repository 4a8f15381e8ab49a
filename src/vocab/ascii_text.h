// ASCII letter-case folding and the text hash: the one definition of each
// for every layer above.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace cssfilter {

// A-Z to a-z; every other byte unchanged.
constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole-text comparison after folding A-Z in both texts.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

// The final mix of a 32-bit hash: every output bit depends on every input bit.
constexpr std::uint32_t mixHashBits(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    x *= 0xc2b2ae35u;
    x ^= x >> 16;
    return x;
}

// FNV-1a over the units of a text (bytes, or the UTF-16 units of a style
// name), then a final mix so that the top bits depend on every unit as much
// as the low ones.
template <class Units>
constexpr std::uint32_t unitsHash(const Units& units) {
    std::uint32_t hash = 2166136261u;
    for (auto unit : units) {
        hash ^= static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
        hash *= 16777619u;
    }
    return mixHashBits(hash);
}

constexpr std::uint32_t textHash(std::string_view text) {
    return unitsHash(text);
}

}  // namespace cssfilter
