// ASCII letter-case folding and the text hashes: the one definition of each
// for every layer above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Copies `size` bytes, from Width to 2 x Width, as the first and the last
// Width bytes (which may overlap), both read before either is written.
template <std::size_t Width>
inline void copyHeadAndTail(char* to, const char* from, std::size_t size) {
    char head[Width];
    char tail[Width];
    std::memcpy(head, from, Width);
    std::memcpy(tail, from + size - Width, Width);
    std::memcpy(to, head, Width);
    std::memcpy(to + size - Width, tail, Width);
}

// Copies `size` bytes (the ranges must not overlap). Short copies (token
// and name texts) are done here with fixed-size moves, which the compiler
// makes plain loads and stores, instead of calling the C runtime's memcpy.
inline void copyBytes(char* to, const char* from, std::size_t size) {
    if (size > 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        copyHeadAndTail<8>(to, from, size);
    } else if (size >= 4) {
        copyHeadAndTail<4>(to, from, size);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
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

// The hash of a byte text, four bytes a step (the style sheet's index and
// the keyword tables hash every name they are asked): each word is
// scrambled on its own, so only a rotate, an xor and a multiply-add depend
// on the step before; the length and a final mix follow. The text may come
// in pieces: adding "ab" then "c" gives what adding "abc" gives, so a text
// joined from parts is hashed without being built.
class TextHasher {
  public:
    constexpr void add(std::string_view piece) {
        std::size_t i = 0;
        while (i < piece.size() && pendingBytes_ != 0) addByte(piece[i++]);
        for (; i + 4 <= piece.size(); i += 4) {
            addWord(byteAt(piece, i) | byteAt(piece, i + 1) << 8 | byteAt(piece, i + 2) << 16 |
                    byteAt(piece, i + 3) << 24);
        }
        while (i < piece.size()) addByte(piece[i++]);
        size_ += static_cast<std::uint32_t>(piece.size());
    }
    constexpr void add(char c) {
        addByte(c);
        size_ += 1;
    }
    // The hash of everything added (the added length counts modulo 2^32).
    constexpr std::uint32_t finish() const { return mixHashBits((hash_ ^ scrambled(pending_)) ^ size_); }

  private:
    static constexpr std::uint32_t byteAt(std::string_view text, std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    }
    static constexpr std::uint32_t scrambled(std::uint32_t word) {
        word *= 0xcc9e2d51u;
        word = (word << 15) | (word >> 17);
        return word * 0x1b873593u;
    }
    constexpr void addWord(std::uint32_t word) {
        hash_ ^= scrambled(word);
        hash_ = ((hash_ << 13) | (hash_ >> 19)) * 5 + 0xe6546b64u;
    }
    // Bytes gather little-endian into pending_ until they make a word.
    constexpr void addByte(char c) {
        pending_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * pendingBytes_);
        if (++pendingBytes_ == 4) {
            addWord(pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }

    std::uint32_t hash_ = 2166136261u;
    std::uint32_t pending_ = 0;
    unsigned pendingBytes_ = 0;
    std::uint32_t size_ = 0;
};

constexpr std::uint32_t textHash(std::string_view text) {
    TextHasher hasher;
    hasher.add(text);
    return hasher.finish();
}

}  // namespace cssfilter
