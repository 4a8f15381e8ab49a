// ParsePool: registration, release by address, release of everything.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cssread/parse_pool.h"

namespace cssfilter {
namespace {

TEST(ParsePool, AllocateAndDuplicateRegisterTheirBlocks) {
    ParsePool pool;
    EXPECT_EQ(pool.allocate(0), nullptr);
    EXPECT_EQ(pool.duplicate(nullptr), nullptr);
    EXPECT_EQ(pool.blockCount(), 0u);

    void* block = pool.allocate(16);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, 16);
    const char* copy = pool.duplicate("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    const char* empty = pool.duplicate("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(pool.blockCount(), 3u);
}

TEST(ParsePool, ReleaseFreesOnlyRegisteredBlocks) {
    ParsePool pool;
    void* first = pool.allocate(8);
    void* second = pool.allocate(8);
    void* third = pool.allocate(8);
    char notRegistered[8] = {};

    pool.release(nullptr);
    pool.release(notRegistered);
    EXPECT_EQ(pool.blockCount(), 3u);

    pool.release(second);
    EXPECT_EQ(pool.blockCount(), 2u);
    pool.release(second);  // no longer registered: left alone
    EXPECT_EQ(pool.blockCount(), 2u);

    pool.release(first);
    pool.release(third);
    EXPECT_EQ(pool.blockCount(), 0u);
}

TEST(ParsePool, ReleaseAllEmptiesThePoolAndItStaysUsable) {
    ParsePool pool;
    for (int i = 0; i < 100; ++i) pool.duplicate("text");
    pool.releaseAll();
    EXPECT_EQ(pool.blockCount(), 0u);
    EXPECT_NE(pool.allocate(4), nullptr);
    EXPECT_EQ(pool.blockCount(), 1u);
}  // the destructor frees the last block (the leak checker of the native build watches)

// Texts of every length up to beyond a chunk, each checked after all were
// made: none overlaps another, each ends in its NUL, and none is a registered
// block (release ignores it; the leak checker sees the text chunks freed).
// Giving the texts back keeps one chunk for the next ones.
TEST(ParsePool, CopiedTextsStayIntactAcrossTextBlocks) {
    ParsePool pool;
    std::vector<std::pair<const char*, std::string>> texts;
    constexpr std::size_t kChunk = Arena::kFirstChunk;
    const std::size_t lengths[] = {0, 1, 7, 100, kChunk / 4 - 1, kChunk / 4, kChunk - 1, kChunk, kChunk + 5};
    for (int round = 0; round < 10; ++round) {
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            const std::string text(lengths[i], static_cast<char>('a' + (round + i) % 26));
            const char* copy = pool.copyText(text.data(), text.size());
            ASSERT_NE(copy, nullptr);
            pool.release(const_cast<char*>(copy));
            texts.emplace_back(copy, text);
        }
    }
    char* id = pool.textRoom(3);
    std::memcpy(id, "#ab", 3);
    texts.emplace_back(id, "#ab");
    EXPECT_EQ(pool.blockCount(), 0u);
    EXPECT_GT(pool.textBlockCount(), 1u);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(std::string(texts[i].first), texts[i].second) << "text " << i;

    pool.releaseTexts();
    EXPECT_LE(pool.textBlockCount(), 2u);
    const char* again = pool.copyText("after", 5);
    EXPECT_STREQ(again, "after");
    pool.releaseAll();
    EXPECT_LE(pool.textBlockCount(), 2u);
    EXPECT_STREQ(pool.copyText("after", 5), "after");
}

}  // namespace
}  // namespace cssfilter
