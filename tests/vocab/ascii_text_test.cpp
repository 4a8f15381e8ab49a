// The text hash, byte equality and short copies the index, the keyword
// tables and the texts of a parse use.
#include "vocab/ascii_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cssfilter {
namespace {

// Texts of every length around the four-byte steps.
std::string sampleText(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>("a.b-c d\xe9#"[i % 9]);
    return text;
}

// The fixed hash and the keyed one under two keys.
constexpr HashKey kKeyA{0x01234567u, 0x89abcdefu};
constexpr HashKey kKeyB{0xdeadbeefu, 0x00000001u};

// Runs `check(start, whole)` for each hash: `start()` a fresh hasher of it.
template <class Check>
void forEachHash(Check check) {
    check(
        "fixed", [] { return TextHasher(); }, [](std::string_view text) { return textHash(text); });
    check(
        "key A", [] { return KeyedHasher(KeyedMix(kKeyA)); },
        [](std::string_view text) { return keyedHash(kKeyA, text); });
    check(
        "key B", [] { return KeyedHasher(KeyedMix(kKeyB)); },
        [](std::string_view text) { return keyedHash(kKeyB, text); });
}

// A text added in pieces, bytes or both hashes as the whole text does.
TEST(TextHash, PiecesHashAsTheJoinedText) {
    forEachHash([](const char* name, auto start, auto whole) {
        for (std::size_t length = 0; length <= 13; ++length) {
            const std::string text = sampleText(length);
            const std::uint32_t expected = whole(text);
            for (std::size_t cut = 0; cut <= length; ++cut) {
                for (std::size_t second = cut; second <= length; ++second) {
                    auto hasher = start();
                    hasher.add(std::string_view(text).substr(0, cut));
                    hasher.add(std::string_view(text).substr(cut, second - cut));
                    hasher.add(std::string_view(text).substr(second));
                    EXPECT_EQ(hasher.finish(), expected)
                        << name << " length " << length << " cuts " << cut << ", " << second;
                }
            }
            auto bytes = start();
            for (char c : text) bytes.add(c);
            EXPECT_EQ(bytes.finish(), expected) << name << " length " << length;
        }
    });
}

// Every byte counts, the last ones of a text that is not whole words
// included, and so does the length (a text and the same with a NUL added).
TEST(TextHash, EveryByteAndTheLengthCount) {
    forEachHash([](const char* name, auto, auto whole) {
        for (std::size_t length = 1; length <= 13; ++length) {
            const std::string text = sampleText(length);
            for (std::size_t at = 0; at < length; ++at) {
                std::string changed = text;
                changed[at] = static_cast<char>(changed[at] ^ 0x01);
                EXPECT_NE(whole(changed), whole(text)) << name << " length " << length << " byte " << at;
            }
            EXPECT_NE(whole(text + std::string(1, '\0')), whole(text)) << name << " length " << length;
        }
    });
}

// UTF-16 units hash as their compact form: a unit below 0x80 as its byte,
// any other as 0xFF and its two bytes, low byte first; at every length, after
// an odd number of bytes, and across runs of four ASCII units and breaks in
// them. An ASCII name thus hashes as its text.
TEST(KeyedHash, UnitsHashAsTheirCompactForm) {
    const std::u16string units = u"abcd\u00e9fgh\u20ac.b\uffffz\u0080ijkl\u007fmnop";
    std::string compact;
    std::vector<std::size_t> ends{0};
    for (const char16_t unit : units) {
        if (unit < 0x80) {
            compact += static_cast<char>(unit);
        } else {
            compact += '\xFF';
            compact += static_cast<char>(unit & 0xFF);
            compact += static_cast<char>(unit >> 8);
        }
        ends.push_back(compact.size());
    }
    for (std::size_t length = 0; length <= units.size(); ++length) {
        const std::u16string_view view = std::u16string_view(units).substr(0, length);
        const std::string_view bytes = std::string_view(compact).substr(0, ends[length]);
        EXPECT_EQ(keyedUnitsHash(kKeyA, view), keyedHash(kKeyA, bytes)) << "length " << length;
        KeyedHasher afterByte{KeyedMix(kKeyA)};
        afterByte.add('x');
        afterByte.addUnits(view);
        EXPECT_EQ(afterByte.finish(), keyedHash(kKeyA, "x" + std::string(bytes))) << "length " << length;
    }
    EXPECT_EQ(keyedUnitsHash(kKeyA, std::u16string_view(u"main.note")), keyedHash(kKeyA, "main.note"));
}

// Which texts share a hash's low bits depends on the key: of the pairs that
// share 8 low bits under one key, about one in 256 does under another (and
// every key tells apart two texts that share a fixed hash).
TEST(KeyedHash, CollisionsDependOnTheKey) {
    constexpr std::uint32_t kLowBits = 0xFF;
    std::vector<std::string> texts;
    for (int i = 0; i < 4096; ++i) texts.push_back(".name" + std::to_string(i));
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> firstOfBucket(kLowBits + 1, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::size_t& first = firstOfBucket[keyedHash(kKeyA, texts[i]) & kLowBits];
        if (first == texts.size()) {
            first = i;
        } else {
            pairs.emplace_back(first, i);
        }
    }
    ASSERT_GT(pairs.size(), 3000u);
    std::size_t stillColliding = 0;
    for (const auto& [a, b] : pairs) {
        if ((keyedHash(kKeyB, texts[a]) & kLowBits) == (keyedHash(kKeyB, texts[b]) & kLowBits))
            ++stillColliding;
    }
    EXPECT_LT(stillColliding, pairs.size() / 64);
}

// The first NUL at every position of a span, at every start (aligned or
// not), none in the span, and a NUL just beyond it, which is not read.
TEST(FindNul, FindsTheFirstNulWithinTheSpan) {
    std::vector<std::uint8_t> bytes(80, 'x');
    for (std::size_t start = 0; start < 17; ++start) {
        for (std::size_t size = 0; start + size < bytes.size(); ++size) {
            const std::uint8_t* span = bytes.data() + start;
            bytes[start + size] = 0;
            EXPECT_EQ(findNul(span, size), nullptr) << "start " << start << " size " << size;
            EXPECT_EQ(findNul(span, size + 1), span + size) << "start " << start << " size " << size;
            if (size > 1) {
                bytes[start + size / 2] = 0;
                EXPECT_EQ(findNul(span, size + 1), span + size / 2) << "start " << start << " size " << size;
                bytes[start + size / 2] = 'x';
            }
            bytes[start + size] = 'x';
        }
    }
}

TEST(SameBytes, ComparesWholeTexts) {
    const std::string longText(100, 'x');
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    const Case cases[] = {
        {"", "", true},
        {"color", "color", true},
        {"color", "colour", false},
        {"Color", "color", false},
        {"colo", "color", false},
        {"a\xe9", "a\xe9", true},
        {"a\xe9", "a\xc9", false},
        {longText, longText, true},
        {longText, longText.substr(1) + "y", false},
        {longText, longText.substr(1), false},
        {std::string(kLongText, 'y'), std::string(kLongText - 1, 'y') + "z", false},
        {std::string(kLongText + 1, 'y'), std::string(kLongText + 1, 'y'), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sameBytes(cases[i].a, cases[i].b), cases[i].same) << "row " << i;
        EXPECT_EQ(sameBytes(cases[i].b, cases[i].a), cases[i].same) << "row " << i;
    }
}

// Every size on both sides of the short forms' limits: the bytes arrive in
// order, and nothing before or after them is written.
TEST(CopyBytes, CopiesExactlyTheBytes) {
    const std::string source = sampleText(40);
    for (std::size_t size = 0; size <= source.size(); ++size) {
        std::string target(size + 2, '#');
        copyBytes(&target[1], source.data(), size);
        EXPECT_EQ(target, "#" + source.substr(0, size) + "#") << "size " << size;
    }
}

}  // namespace
}  // namespace cssfilter
