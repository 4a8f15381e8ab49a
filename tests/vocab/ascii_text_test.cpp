// The text hash, byte equality and short copies the index, the keyword
// tables and the texts of a parse use.
#include "vocab/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace cssfilter {
namespace {

// Texts of every length around the four-byte steps.
std::string sampleText(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>("a.b-c d\xe9#"[i % 9]);
    return text;
}

// A text added in pieces, bytes or both hashes as the whole text does.
TEST(TextHash, PiecesHashAsTheJoinedText) {
    for (std::size_t length = 0; length <= 13; ++length) {
        const std::string text = sampleText(length);
        const std::uint32_t whole = textHash(text);
        for (std::size_t cut = 0; cut <= length; ++cut) {
            for (std::size_t second = cut; second <= length; ++second) {
                TextHasher hasher;
                hasher.add(std::string_view(text).substr(0, cut));
                hasher.add(std::string_view(text).substr(cut, second - cut));
                hasher.add(std::string_view(text).substr(second));
                EXPECT_EQ(hasher.finish(), whole) << "length " << length << " cuts " << cut << ", " << second;
            }
        }
        TextHasher bytes;
        for (char c : text) bytes.add(c);
        EXPECT_EQ(bytes.finish(), whole) << "length " << length;
    }
}

// Every byte counts, the last ones of a text that is not whole words
// included, and so does the length (a text and the same with a NUL added).
TEST(TextHash, EveryByteAndTheLengthCount) {
    for (std::size_t length = 1; length <= 13; ++length) {
        const std::string text = sampleText(length);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ 0x01);
            EXPECT_NE(textHash(changed), textHash(text)) << "length " << length << " byte " << at;
        }
        EXPECT_NE(textHash(text + std::string(1, '\0')), textHash(text)) << "length " << length;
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
