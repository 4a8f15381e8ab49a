// ASCII letter-case folding and the text hashes: the one definition of each
// for every layer above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace cssfilter {

// Up to this length sameBytes compares in a loop of its own.
constexpr std::size_t kLongText = 64;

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

// Byte-for-byte equality. Short texts (names, keywords) are compared here
// rather than through the C runtime's memcmp, whose call costs more than
// the comparison (a DLL's memcmp is an import).
constexpr bool sameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > kLongText) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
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

// A hash of a byte text that takes four bytes a step (the style sheet's
// index and the keyword tables hash every name they are asked): each word
// is scrambled on its own, so only a rotate, an xor and a multiply-add
// depend on the step before; the length and a final mix follow.
constexpr std::uint32_t textHash(std::string_view text) {
    auto byte = [&text](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    };
    auto scrambled = [](std::uint32_t word) {
        word *= 0xcc9e2d51u;
        word = (word << 15) | (word >> 17);
        return word * 0x1b873593u;
    };
    std::uint32_t hash = 2166136261u;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        hash ^= scrambled(byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24);
        hash = ((hash << 13) | (hash >> 19)) * 5 + 0xe6546b64u;
    }
    std::uint32_t tail = 0;
    for (std::size_t shift = 0; i < text.size(); ++i, shift += 8) tail |= byte(i) << shift;
    hash ^= scrambled(tail);
    return mixHashBits(hash ^ static_cast<std::uint32_t>(text.size()));
}

}  // namespace cssfilter
