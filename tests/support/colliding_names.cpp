#include "support/colliding_names.h"

#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace cssfilter::test {
namespace {

constexpr std::uint32_t kFnvStart = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
// What the rule around a name adds: " { color: #rrggbb }\n".
constexpr std::size_t kRuleOverhead = 20;
constexpr std::size_t kLetters = 26;

constexpr std::uint32_t finalMix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    x *= 0xc2b2ae35u;
    x ^= x >> 16;
    return x;
}

constexpr std::uint32_t scrambled(std::uint32_t word) {
    word *= 0xcc9e2d51u;
    word = (word << 15) | (word >> 17);
    return word * 0x1b873593u;
}

constexpr std::uint32_t addWord(std::uint32_t hash, std::uint32_t word) {
    hash ^= scrambled(word);
    return ((hash << 13) | (hash >> 19)) * 5 + 0xe6546b64u;
}

std::uint32_t littleEndianWord(std::string_view text, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= std::uint32_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
    return word;
}

// The state of each hash after `bytes`, from `state`. The text hash takes
// whole words only: the blocks are laid out so that each starts a word.
std::uint32_t stepUnits(std::uint32_t state, std::string_view bytes) {
    for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * kFnvPrime;
    return state;
}

std::uint32_t stepText(std::uint32_t state, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 4) state = addWord(state, littleEndianWord(bytes, i));
    return state;
}

class SplitMix {
  public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    std::string letters(std::size_t length) {
        std::string text(length, 'a');
        for (char& c : text) c = static_cast<char>('a' + next() % kLetters);
        return text;
    }

  private:
    std::uint64_t state_;
};

std::size_t pairsFor(std::size_t count) {
    std::size_t pairs = 1;
    while (pairs < 63 && (std::uint64_t{1} << pairs) < count) ++pairs;
    return pairs;
}

// Block i of a name: its letters, and the bytes the hash steps over for it
// (for the text hash the first block carries the leading ".", so that every
// block is two whole words).
std::size_t blockLetters(FloodTarget target, std::size_t block) {
    if (target == FloodTarget::UnitsHash) return 6;
    return block == 0 ? 7 : 8;
}

std::uint32_t step(FloodTarget target, std::uint32_t state, std::size_t block, const std::string& letters) {
    if (target == FloodTarget::UnitsHash) return stepUnits(state, letters);
    return stepText(state, block == 0 ? "." + letters : letters);
}

}  // namespace

std::uint32_t unseededUnitsHash(std::u16string_view units) {
    std::uint32_t hash = kFnvStart;
    for (const char16_t unit : units) hash = (hash ^ unit) * kFnvPrime;
    return finalMix(hash);
}

std::size_t collidingNameLength(FloodTarget target, std::size_t count) {
    std::size_t length = 1;
    for (std::size_t block = 0; block < pairsFor(count); ++block) length += blockLetters(target, block);
    return length;
}

std::vector<std::string> collidingClassNames(FloodTarget target, std::size_t count, std::uint64_t seed) {
    SplitMix random(seed);
    const std::size_t pairs = pairsFor(count);
    std::vector<std::pair<std::string, std::string>> blocks;
    std::uint32_t state = target == FloodTarget::UnitsHash ? stepUnits(kFnvStart, ".") : kFnvStart;
    std::unordered_map<std::uint32_t, std::string> seen;
    for (std::size_t block = 0; block < pairs; ++block) {
        // Birthday search: about 2^16 draws until two blocks meet.
        seen.clear();
        for (;;) {
            std::string letters = random.letters(blockLetters(target, block));
            const std::uint32_t after = step(target, state, block, letters);
            auto [found, added] = seen.emplace(after, letters);
            if (added || found->second == letters) continue;
            blocks.emplace_back(found->second, std::move(letters));
            state = after;
            break;
        }
    }
    std::vector<std::string> names;
    names.reserve(count);
    for (std::uint64_t index = 0; index < count; ++index) {
        std::string name = ".";
        for (std::size_t block = 0; block < pairs; ++block)
            name += (index >> block & 1) != 0 ? blocks[block].second : blocks[block].first;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> randomClassNames(std::size_t count, std::size_t length, std::uint64_t seed) {
    if (length < 2) throw std::invalid_argument("a class name needs a letter");
    SplitMix random(seed);
    std::vector<std::string> names;
    names.reserve(count);
    // The name's number in base 26, in as many letters as the last number
    // needs, leads: the names are distinct.
    std::size_t digits = 1;
    for (std::size_t rest = count / kLetters; rest != 0; rest /= kLetters) ++digits;
    if (digits > length - 1) throw std::invalid_argument("names too short to be distinct");
    for (std::size_t index = 0; index < count; ++index) {
        std::string name = "." + random.letters(length - 1);
        std::size_t rest = index;
        for (std::size_t at = 1; at <= digits; ++at, rest /= kLetters)
            name[at] = static_cast<char>('a' + rest % kLetters);
        names.push_back(std::move(name));
    }
    return names;
}

std::string oneRulePerName(const std::vector<std::string>& names) {
    std::string text;
    std::size_t size = 0;
    for (const std::string& name : names) size += name.size() + kRuleOverhead;
    text.reserve(size);
    char declaration[32];
    for (std::size_t index = 0; index < names.size(); ++index) {
        std::snprintf(declaration, sizeof declaration, " { color: #%06x }\n",
                      static_cast<unsigned>(index & 0xFFFFFF));
        text += names[index];
        text += declaration;
    }
    return text;
}

std::size_t namesForSheetBytes(std::size_t bytes, std::size_t length) {
    return bytes / (length + kRuleOverhead);
}

}  // namespace cssfilter::test
