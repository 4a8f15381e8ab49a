// ASCII letter-case folding and the text hash: the one definition of each
// for every layer above.
#pragma once

#include <cstdint>
#include <string_view>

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

// FNV-1a over the bytes, then a final mix so that the top bits depend on
// every byte as much as the low ones.
constexpr std::uint32_t textHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

}  // namespace cssfilter
