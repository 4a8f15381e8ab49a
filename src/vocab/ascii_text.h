// ASCII letter-case folding, byte comparisons, copies and the NUL search,
// and the text hashes: the one definition of each for every layer above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first NUL among the `size` bytes at `bytes`, or null; no byte beyond
// them is read. In the Windows builds sixteen bytes a step with SSE2, as a
// DLL's memchr is an import from the C runtime, several times slower there;
// the C library's memchr elsewhere.
inline const std::uint8_t* findNul(const std::uint8_t* bytes, std::size_t size) {
#if defined(__SSE2__) && defined(_WIN32)
    std::size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero));
        if (mask != 0) return bytes + i + static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    for (; i < size; ++i) {
        if (bytes[i] == 0) return bytes + i;
    }
    return nullptr;
#else
    return static_cast<const std::uint8_t*>(std::memchr(bytes, 0, size));
#endif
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

// Gathers the bytes of a text into little-endian 32-bit words, four bytes a
// step, and hands each word to the mix (Mix::addWord), then the 0 to 3 bytes
// left over and the length (Mix::finish). The text may come in pieces: adding
// "ab" then "c" gives what adding "abc" gives, so a text joined from parts is
// hashed without being built. Units of 16 bits are taken in a compact form
// (addUnits).
template <class Mix>
class WordHasher {
  public:
    constexpr WordHasher() = default;
    constexpr explicit WordHasher(const Mix& mix) : mix_(mix) {}

    constexpr void add(std::string_view piece) {
        std::size_t i = 0;
        while (i < piece.size() && pendingBytes_ != 0) addByte(byteAt(piece, i++));
        for (; i + 4 <= piece.size(); i += 4) {
            mix_.addWord(byteAt(piece, i) | byteAt(piece, i + 1) << 8 | byteAt(piece, i + 2) << 16 |
                         byteAt(piece, i + 3) << 24);
        }
        while (i < piece.size()) addByte(byteAt(piece, i++));
        size_ += static_cast<std::uint32_t>(piece.size());
    }
    constexpr void add(char c) {
        addByte(static_cast<unsigned char>(c));
        size_ += 1;
    }
    // 16-bit units, each below 0x80 as its one byte, any other as the byte
    // 0xFF and its two bytes, low byte first. No byte below 0x80 starts the
    // form of a unit of 0x80 or more, so different unit sequences give
    // different bytes; and units that are all ASCII hash as the text of
    // their bytes does, at one byte per unit.
    template <class Unit, class = std::enable_if_t<sizeof(Unit) == 2>>
    constexpr void addUnits(std::basic_string_view<Unit> units) {
        std::size_t i = 0;
        for (; i < units.size() && pendingBytes_ != 0; ++i) addUnit(unitAt(units, i));
        for (; i + 4 <= units.size(); i += 4) {
            const std::uint32_t u0 = unitAt(units, i), u1 = unitAt(units, i + 1);
            const std::uint32_t u2 = unitAt(units, i + 2), u3 = unitAt(units, i + 3);
            if ((u0 | u1 | u2 | u3) >= 0x80) break;
            mix_.addWord(u0 | u1 << 8 | u2 << 16 | u3 << 24);
            size_ += 4;
        }
        for (; i < units.size(); ++i) addUnit(unitAt(units, i));
    }
    // The hash of everything added (the added length counts modulo 2^32).
    constexpr std::uint32_t finish() const { return Mix(mix_).finish(pending_, size_); }

  private:
    static constexpr std::uint32_t byteAt(std::string_view text, std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    }
    template <class Unit>
    static constexpr std::uint32_t unitAt(std::basic_string_view<Unit> units, std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
    }
    constexpr void addUnit(std::uint32_t unit) {
        if (unit < 0x80) {
            addByte(unit);
            size_ += 1;
            return;
        }
        addByte(0xFFu);
        addByte(unit & 0xFFu);
        addByte(unit >> 8);
        size_ += 3;
    }
    constexpr void addByte(std::uint32_t byte) {
        pending_ |= byte << (8 * pendingBytes_);
        if (++pendingBytes_ == 4) {
            mix_.addWord(pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }

    Mix mix_{};
    std::uint32_t pending_ = 0;
    unsigned pendingBytes_ = 0;
    std::uint32_t size_ = 0;
};

// The fixed text hash of the keyword tables, whose perfect hashes are built
// from it at compile time: each word is scrambled on its own, so only a
// rotate, an xor and a multiply-add depend on the step before; the length
// and a final mix follow. It has no key, so texts that collide in it can be
// made at will: it serves only tables of known names, where an unknown name
// costs one lookup whatever it is.
class FixedTextMix {
  public:
    constexpr void addWord(std::uint32_t word) {
        hash_ ^= scrambled(word);
        hash_ = ((hash_ << 13) | (hash_ >> 19)) * 5 + 0xe6546b64u;
    }
    constexpr std::uint32_t finish(std::uint32_t pending, std::uint32_t size) const {
        return mixHashBits((hash_ ^ scrambled(pending)) ^ size);
    }

  private:
    static constexpr std::uint32_t scrambled(std::uint32_t word) {
        word *= 0xcc9e2d51u;
        word = (word << 15) | (word >> 17);
        return word * 0x1b873593u;
    }

    std::uint32_t hash_ = 2166136261u;
};

using TextHasher = WordHasher<FixedTextMix>;

// The 64-bit key of a keyed hash.
struct HashKey {
    std::uint32_t k0 = 0;
    std::uint32_t k1 = 0;
};

// HalfSipHash-1-3 (one round per word, three to finish; 32-bit words, a
// 64-bit key, a 32-bit hash): every word passes through a keyed round, so
// which texts collide depends on the key, and one who does not know the key
// cannot make texts collide more often than chance. The tables keyed on
// text from outside (the cascade index, the name set) hash with it.
class KeyedMix {
  public:
    constexpr KeyedMix() : KeyedMix(HashKey{}) {}
    constexpr explicit KeyedMix(HashKey key)
        : v0_(key.k0), v1_(key.k1), v2_(0x6c796765u ^ key.k0), v3_(0x74656462u ^ key.k1) {}
    constexpr void addWord(std::uint32_t word) {
        v3_ ^= word;
        round();
        v0_ ^= word;
    }
    // The last word holds the bytes left over and, in its top byte, the
    // length modulo 256.
    constexpr std::uint32_t finish(std::uint32_t pending, std::uint32_t size) {
        const std::uint32_t last = pending | size << 24;
        v3_ ^= last;
        round();
        v0_ ^= last;
        v2_ ^= 0xFFu;
        round();
        round();
        round();
        return v1_ ^ v3_;
    }

  private:
    static constexpr std::uint32_t rotl(std::uint32_t x, unsigned b) { return (x << b) | (x >> (32 - b)); }
    constexpr void round() {
        v0_ += v1_;
        v1_ = rotl(v1_, 5);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 16);
        v2_ += v3_;
        v3_ = rotl(v3_, 8);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 7);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 16);
    }

    std::uint32_t v0_;
    std::uint32_t v1_;
    std::uint32_t v2_;
    std::uint32_t v3_;
};

using KeyedHasher = WordHasher<KeyedMix>;

constexpr std::uint32_t keyedHash(HashKey key, std::string_view text) {
    KeyedHasher hasher{KeyedMix(key)};
    hasher.add(text);
    return hasher.finish();
}

// The keyed hash of the UTF-16 units of a style name: that of their compact
// form (WordHasher::addUnits), so an all-ASCII name hashes as its text.
template <class Unit>
constexpr std::uint32_t keyedUnitsHash(HashKey key, std::basic_string_view<Unit> units) {
    KeyedHasher hasher{KeyedMix(key)};
    hasher.addUnits(units);
    return hasher.finish();
}

constexpr std::uint32_t textHash(std::string_view text) {
    TextHasher hasher;
    hasher.add(text);
    return hasher.finish();
}

}  // namespace cssfilter
