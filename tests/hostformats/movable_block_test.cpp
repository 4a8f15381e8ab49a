// MovableBlock, the owner of the blocks handed to the host: its growth and
// exact cut, and every allocating call failing in turn through the Linux
// stand-in's fault seam (3 raised, the block held before intact, nothing
// leaked). Built natively only.
#include "hostformats/movable_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hostformats/filter_error.h"
#include "inspect/document_builder.h"
#include "platform/fault_injection.h"

namespace cssfilter::test {
namespace {

std::string textOf(const Bytes& bytes, std::size_t size) {
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// What the block must hold: its capacity and the bytes written at its start.
struct Expected {
    std::uint64_t capacity = 0;
    std::string text;
};

// The life of a block as both directions live it: allocated, written, grown
// geometrically, written after its first bytes, grown up to a limit, cut to
// its exact size and written once more. `expected` follows each step that
// has succeeded, so when one raises it describes the block before that step.
void liveABlock(MovableBlock& block, Expected& expected) {
    block.reserve(4);
    expected.capacity = 4;
    block.write(0, "abcd", 4);
    expected.text = "abcd";
    block.grow(6);  // by half: 4 + 2
    expected.capacity = 6;
    block.write(4, "ef", 2);
    expected.text += "ef";
    block.grow(7, 8);  // by half would be 9: the limit of 8 holds
    expected.capacity = 8;
    block.write(6, "gh", 2);
    expected.text += "gh";
    block.cutTo(7);
    expected.capacity = 7;
    expected.text.pop_back();
    block.write(6, "G", 1);
    expected.text.back() = 'G';
}

TEST(MovableBlock, GrowsGeometricallyAndIsHandedOverAtItsExactSize) {
    const std::size_t before = platform::liveGlobalMemoryBlocks();
    MovableBlock block;
    EXPECT_FALSE(block.held());
    Expected expected;
    liveABlock(block, expected);
    EXPECT_EQ(block.capacity(), 7u);
    // Within the capacity nothing is reallocated, and a cut to the size
    // held is no call.
    const std::size_t reallocations = platform::globalReAllocCalls();
    block.grow(7);
    block.reserve(5);
    block.cutTo(7);
    EXPECT_EQ(platform::globalReAllocCalls(), reallocations);

    const HGLOBAL handle = block.release();
    EXPECT_FALSE(block.held());
    EXPECT_EQ(block.capacity(), 0u);
    GlobalBlock handedOver(handle);
    EXPECT_EQ(textOf(handedOver.contents(), 7), "abcdefG");
    EXPECT_EQ(handedOver.contents().size(), 7u);
    EXPECT_EQ(platform::liveGlobalMemoryBlocks(), before + 1);
}

TEST(MovableBlock, GrownBytesAreZero) {
    MovableBlock block;
    block.reserve(2);
    block.write(0, "xy", 2);
    block.grow(3);
    EXPECT_EQ(block.capacity(), 3u);
    GlobalBlock handedOver(block.release());
    const Bytes bytes = handedOver.contents();
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[2], 0);
}

TEST(MovableBlock, BeyondTheLargestBlockRaises3AndAllocatesNothing) {
    const std::size_t before = platform::liveGlobalMemoryBlocks();
    MovableBlock block;
    for (const std::uint64_t bytes : {kMaxBlockBytes + 1, ~std::uint64_t{0}}) {
        try {
            block.grow(bytes);
            ADD_FAILURE() << bytes << " bytes grown";
        } catch (const FilterFailure& failure) {
            EXPECT_EQ(failure.code(), FilterError::OutOfMemory);
        }
        try {
            block.reserve(bytes);
            ADD_FAILURE() << bytes << " bytes reserved";
        } catch (const FilterFailure& failure) {
            EXPECT_EQ(failure.code(), FilterError::OutOfMemory);
        }
    }
    EXPECT_FALSE(block.held());
    EXPECT_EQ(platform::liveGlobalMemoryBlocks(), before);
}

// A block written in place through lockedBytes: the bytes lent stay put
// until the block moves, a growth or cut (which give the lock up) keeps
// them, and lockedBytes after it locks the block where it now lies.
void liveALockedBlock(MovableBlock& block, Expected& expected) {
    block.reserve(4);
    expected.capacity = 4;
    std::uint8_t* bytes = block.lockedBytes();
    bytes[0] = 'a';
    bytes[1] = 'b';
    EXPECT_EQ(block.lockedBytes(), bytes);  // one lock, kept
    expected.text = "ab";
    block.grow(5);
    expected.capacity = 6;
    block.lockedBytes()[2] = 'c';
    block.write(3, "d", 1);  // a copy under a lock of its own, the lent one kept
    expected.text += "cd";
    block.lockedBytes()[4] = 'e';
    expected.text += "e";
    block.cutTo(5);
    expected.capacity = 5;
    EXPECT_EQ(textOf(Bytes(block.lockedBytes(), block.lockedBytes() + 5), 5), expected.text);
}

// Every GlobalAlloc, GlobalReAlloc and GlobalLock of a block's life fails
// in turn. The step raises 3; the block held before it is intact (same size,
// same bytes), and is handed over whole and unlocked or freed with its
// owner, with nothing else left allocated. Returns the calls that failed.
int failEachCallInTurn(void (*life)(MovableBlock&, Expected&)) {
    int succeeding = 0;
    for (bool failed = true; failed; ++succeeding) {
        for (const bool handOver : {false, true}) {
            const std::size_t before = platform::liveGlobalMemoryBlocks();
            {
                MovableBlock block;
                Expected expected;
                failed = false;
                platform::failGlobalMemoryAfter(succeeding);
                try {
                    life(block, expected);
                } catch (const FilterFailure& failure) {
                    failed = true;
                    EXPECT_EQ(failure.code(), FilterError::OutOfMemory) << "call " << succeeding;
                }
                const int injected = platform::injectedGlobalMemoryFaults();
                platform::clearFaults();
                EXPECT_EQ(injected, failed ? 1 : 0) << "call " << succeeding;
                if (!failed) break;
                EXPECT_EQ(block.capacity(), expected.capacity) << "call " << succeeding;
                EXPECT_EQ(block.held(), expected.capacity != 0) << "call " << succeeding;
                if (handOver && block.held()) {
                    GlobalBlock handedOver(block.release());
                    // Not locked: there is no lock to give up.
                    EXPECT_EQ(GlobalUnlock(handedOver.handle()), FALSE) << "call " << succeeding;
                    const Bytes bytes = handedOver.contents();
                    EXPECT_EQ(bytes.size(), expected.capacity) << "call " << succeeding;
                    EXPECT_EQ(textOf(bytes, expected.text.size()), expected.text) << "call " << succeeding;
                }
            }
            EXPECT_EQ(platform::liveGlobalMemoryBlocks(), before) << "call " << succeeding;
        }
    }
    return succeeding - 1;
}

TEST(MovableBlock, EachFailingCallRaises3AndKeepsTheBlockHeldBefore) {
    // One allocation, three reallocations and four locks, each failed once.
    EXPECT_EQ(failEachCallInTurn(liveABlock), 8);
    // One allocation, two reallocations, the lent lock taken three times
    // and the copy's lock once.
    EXPECT_EQ(failEachCallInTurn(liveALockedBlock), 7);
}

#ifdef CSSFILTER_CHECKED
TEST(MovableBlockDeathTest, WritingBeyondTheCapacityBreaksAnInvariant) {
    MovableBlock block;
    block.reserve(4);
    EXPECT_DEATH(block.write(2, "abc", 3), "movable_block.cpp:[0-9]+: invariant failed: .*capacity");
}
#endif

}  // namespace
}  // namespace cssfilter::test
