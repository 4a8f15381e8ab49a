// Arena: placement and alignment, rewinding to a mark, the heap limit, and
// the arena as a memory resource for containers.
#include "model/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory_resource>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace cssfilter {
namespace {

struct Piece {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
};

// Every request of a table of sizes (some larger than a chunk) and
// alignments gets aligned room of its own: each piece is filled with its
// own byte and all are checked after the last was made.
TEST(Arena, PiecesAreAlignedAndNeverOverlap) {
    Arena arena;
    const std::size_t sizes[] = {
        0, 1, 3, 8, 17, 100, 4095, Arena::kFirstChunk - 1, Arena::kFirstChunk, 3 * Arena::kFirstChunk};
    const std::size_t alignments[] = {1, 2, 4, 8, alignof(std::max_align_t)};
    std::vector<Piece> pieces;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size : sizes) {
            for (std::size_t alignment : alignments) {
                auto* at = static_cast<unsigned char*>(arena.allocateBytes(size, alignment));
                ASSERT_NE(at, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignment, 0u) << size << " / " << alignment;
                std::memset(at, fill, size);
                pieces.push_back({at, size, fill});
                fill = static_cast<unsigned char>(fill % 250 + 1);
            }
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t b = 0; b < pieces[i].size; ++b) {
            ASSERT_EQ(pieces[i].at[b], pieces[i].fill) << "piece " << i << " byte " << b;
        }
    }
    EXPECT_GT(arena.chunkCount(), 3u);
    const std::string_view text = arena.copyText("abc");
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text.data()[3], '\0');
}

// What was made after a mark is given back: the next request gets the same
// room, and the chunks begun after the mark are freed but one.
TEST(Arena, RewindGivesBackEverythingAfterTheMark) {
    Arena arena;
    arena.allocateBytes(100, 8);
    const Arena::Mark mark = arena.mark();
    void* first = arena.allocateBytes(40, 8);
    const std::size_t oneChunk = arena.reservedBytes();
    for (int i = 0; i < 50; ++i) arena.allocateBytes(Arena::kFirstChunk / 2, 8);
    EXPECT_GT(arena.chunkCount(), 10u);

    arena.rewind(mark);
    EXPECT_LE(arena.chunkCount(), 2u);
    EXPECT_EQ(arena.allocateBytes(40, 8), first);

    // Rewinding again and again over the edge of a chunk reuses the spare.
    const Arena::Mark edge = arena.mark();
    for (int i = 0; i < 100; ++i) {
        arena.allocateBytes(Arena::kFirstChunk - 200, 8);
        arena.rewind(edge);
    }
    EXPECT_LE(arena.chunkCount(), 2u);

    arena.reset();
    EXPECT_LE(arena.reservedBytes(), 2 * oneChunk);
    arena.allocateBytes(100, 8);
    EXPECT_EQ(arena.allocateBytes(40, 8), first);
}

// A small text gets a small first chunk; the arena then doubles what it
// holds up to the default chunk and grows by eighths after that, so it
// never holds much more than twice what was asked.
TEST(Arena, SmallFirstChunkGrowsGeometrically) {
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 4096},
                                                         {6000, 4096},
                                                         {16384, 4096},
                                                         {16388, 8192},
                                                         {100000, 28672},
                                                         {262144, Arena::kFirstChunk},
                                                         {50000000, Arena::kFirstChunk}};
    for (const auto& [text, chunk] : sizes) EXPECT_EQ(Arena::firstChunkFor(text), chunk) << text;

    Arena arena(static_cast<std::size_t>(-1), 4096);
    arena.allocateBytes(16, 8);
    EXPECT_EQ(arena.reservedBytes(), 4096u);
    std::size_t asked = 16;
    std::size_t lastReserved = arena.reservedBytes();
    while (asked < 4 * Arena::kFirstChunk) {
        arena.allocateBytes(24, 8);
        asked += 24;
        if (arena.reservedBytes() != lastReserved) {
            EXPECT_LE(arena.reservedBytes(), 2 * asked + 4096) << asked;
            lastReserved = arena.reservedBytes();
        }
    }
    // 4, 8, 16, 32 KB, then eighths of the whole.
    EXPECT_LE(arena.chunkCount(), 10u);
}

// A request beyond the limit fails like an exhausted heap; what was made
// before stays intact and smaller requests still succeed.
TEST(Arena, TheLimitRefusesWithBadAllocAndChangesNothing) {
    Arena arena(2 * Arena::kFirstChunk);
    char* kept = static_cast<char*>(arena.allocateBytes(10, 1));
    std::memcpy(kept, "0123456789", 10);
    const std::size_t reserved = arena.reservedBytes();
    EXPECT_THROW(arena.allocateBytes(3 * Arena::kFirstChunk, 8), std::bad_alloc);
    EXPECT_EQ(arena.reservedBytes(), reserved);
    EXPECT_EQ(std::memcmp(kept, "0123456789", 10), 0);
    EXPECT_THROW(arena.allocateBytes(static_cast<std::size_t>(-1) - 4, 8), std::bad_alloc);
    EXPECT_THROW(arena.allocateArray<std::uint64_t>(static_cast<std::size_t>(-1) / 4), std::bad_alloc);
    EXPECT_NE(arena.allocateBytes(100, 8), nullptr);
}

TEST(Arena, ServesContainersAsAMemoryResource) {
    Arena arena;
    std::pmr::vector<int> numbers(&arena);
    std::pmr::map<int, std::string_view> names(&arena);
    for (int i = 0; i < 10000; ++i) {
        numbers.push_back(i);
        names.emplace(i, arena.copyText(std::to_string(i)));
    }
    EXPECT_EQ(numbers[9999], 9999);
    EXPECT_EQ(names.at(1234), "1234");
}

TEST(ArenaList, GrowsKeepingItsElementsInOrder) {
    Arena arena;
    ArenaList<int> list(arena, 3);
    for (int i = 0; i < 1000; ++i) list.append(i);
    ASSERT_EQ(list.size(), 1000u);
    const Span<const int> elements = list.elements();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(elements[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(elements.back(), 999);
    ArenaList<int> empty(arena);
    EXPECT_TRUE(empty.elements().empty());
}

#ifdef CSSFILTER_CHECKED
// Marks nest: a mark given back by a rewind to an earlier one, or one of
// another arena, is no place to rewind to.
TEST(ArenaDeathTest, RewindingPastTheCurrentPositionBreaksAnInvariant) {
    Arena arena;
    arena.allocateBytes(16, 8);
    const Arena::Mark outer = arena.mark();
    arena.allocateBytes(16, 8);
    const Arena::Mark inner = arena.mark();
    arena.rewind(outer);
    EXPECT_DEATH(arena.rewind(inner), "arena.cpp:[0-9]+: invariant failed: reaches\\(mark\\)");
    Arena other;
    other.allocateBytes(16, 8);
    EXPECT_DEATH(arena.rewind(other.mark()), "invariant failed: reaches");
}
#endif

}  // namespace
}  // namespace cssfilter
