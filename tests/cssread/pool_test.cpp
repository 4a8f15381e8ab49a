// ParsePool: registration, release by address, release of everything.
#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
}  // namespace cssfilter
