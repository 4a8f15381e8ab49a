#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform_side.h"

namespace cssfilter::test {
namespace {

// Frees a block at the end of a test, whatever happened.
struct Freed {
    // The guard frees the handle it was given at the start. That holds only while GlobalReAlloc()
    // returns the same handle, which the tests using it with movable blocks check. The test of a
    // fixed block frees its handle by hand.
    HGLOBAL handle;
    ~Freed() {
        if (handle != nullptr) GlobalFree(handle);
    }
};

bool allBytesAre(const void* data, std::size_t from, std::size_t to, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The range includes from and leaves out to, so an empty range passes. When a block shrinks
    // from 100 to 40 bytes, the part to be zeroed runs from 40 to 40 and there is nothing to look
    // at.
    for (std::size_t i = from; i < to; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

// The stand-in keeps movable handles in address space that cannot be read
// and knows a block only by its handle, so code that confuses the two fails
// natively; Windows takes a data pointer for the block it belongs to.
TEST(GlobalMemory, MovableHandleIsNotAPointer) {
    Freed block{GlobalAlloc(GHND, 32)};
    ASSERT_NE(block.handle, nullptr);
    void* data = GlobalLock(block.handle);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, block.handle);
    EXPECT_EQ(GlobalLock(block.handle), data);  // a second lock gives the same data

    const Expected<bool> handleUnreadable =
        differs(true, false, "Windows handles point into a readable handle table");
    EXPECT_EQ(platform::isBadReadRange(block.handle, 1), handleUnreadable.here()) << handleUnreadable.note();
    const Expected<SIZE_T> sizeOfData =
        differs(SIZE_T{0}, SIZE_T{32}, "Windows gives the size of the block a data pointer lies in");
    EXPECT_EQ(GlobalSize(data), sizeOfData.here()) << sizeOfData.note();
    const Expected<void*> lockOfData =
        differs<void*>(nullptr, data, "Windows takes a data pointer for a fixed block: locking returns it");
    EXPECT_EQ(GlobalLock(data), lockOfData.here()) << lockOfData.note();

    // Locking the data pointer did not count on either side: two locks, two unlocks.
    EXPECT_TRUE(GlobalUnlock(block.handle));
    // FALSE here means that the count has come down to 0, not that the unlock failed.
    EXPECT_FALSE(GlobalUnlock(block.handle));
}

TEST(GlobalMemory, LockCountDecidesUnlockResult) {
    Freed block{GlobalAlloc(GMEM_MOVEABLE, 8)};
    ASSERT_NE(block.handle, nullptr);
    struct Step {
        bool lock;
        bool expected;  // lock: pointer returned; unlock: its BOOL
    };
    // After three locks the first two unlocks leave counts of 2 and 1 and return TRUE; the third
    // reaches 0 and returns FALSE. One more unlock at 0 also gives FALSE. The last pair shows that
    // the extra unlock left no debt: one lock makes the count 1, and one unlock ends it.
    const Step steps[] = {
        {false, false},  // unlocking a block that is not locked
        {true, true},   {true, true},   {true, true},   {false, true},
        {false, true},  {false, false}, {false, false},  // the count stays at 0
        {true, true},   {false, false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        bool got = steps[i].lock ? GlobalLock(block.handle) != nullptr : GlobalUnlock(block.handle) != FALSE;
        EXPECT_EQ(got, steps[i].expected) << "step " << i << (steps[i].lock ? " lock" : " unlock");
    }
}

TEST(GlobalMemory, SizesAreExactAndZeroInitIsHonoured) {
    // Sizes such as 3 and 4097 would show any rounding up to an allocation unit in GlobalSize().
    const SIZE_T sizes[] = {1, 3, 16, 4095, 4097, 100000};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        Freed block{GlobalAlloc(GHND, sizes[i])};
        ASSERT_NE(block.handle, nullptr) << "row " << i;
        EXPECT_EQ(GlobalSize(block.handle), sizes[i]) << "row " << i;
        void* data = GlobalLock(block.handle);
        ASSERT_NE(data, nullptr) << "row " << i;
        EXPECT_TRUE(allBytesAre(data, 0, sizes[i], 0)) << "row " << i << " size " << sizes[i];
        GlobalUnlock(block.handle);
    }
}

TEST(GlobalMemory, ReallocKeepsDataHandleAndZeroesGrowth) {
    struct Case {
        SIZE_T from;
        SIZE_T to;
        UINT flags;
        bool zeroedGrowth;
    };
    // Without GMEM_ZEROINIT the bytes past the old size are undefined, so those rows do not look
    // at them. The row from 100 to 40 passes the flag without any growth and must keep its first
    // 40 bytes.
    const Case cases[] = {
        {1, 2, GMEM_MOVEABLE | GMEM_ZEROINIT, true},
        {1, 6001, GMEM_MOVEABLE | GMEM_ZEROINIT, true},
        {6001, 12001, GMEM_MOVEABLE | GMEM_ZEROINIT, true},
        {100, 40, GMEM_MOVEABLE | GMEM_ZEROINIT, true},
        {40, 100000, GMEM_MOVEABLE, false},
        {8, 8, GMEM_MOVEABLE, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Freed block{GlobalAlloc(GMEM_MOVEABLE, c.from)};
        ASSERT_NE(block.handle, nullptr) << "row " << i;
        auto* data = static_cast<unsigned char*>(GlobalLock(block.handle));
        ASSERT_NE(data, nullptr);
        // A fill other than zero tells bytes that were kept from bytes that were freshly cleared.
        std::memset(data, 0x5A, c.from);
        GlobalUnlock(block.handle);

        HGLOBAL grown = GlobalReAlloc(block.handle, c.to, c.flags);
        EXPECT_EQ(grown, block.handle) << "row " << i;
        ASSERT_NE(grown, nullptr) << "row " << i;
        EXPECT_EQ(GlobalSize(grown), c.to) << "row " << i << " from " << c.from;
        data = static_cast<unsigned char*>(GlobalLock(grown));
        ASSERT_NE(data, nullptr);
        std::size_t kept = c.from < c.to ? c.from : c.to;
        EXPECT_TRUE(allBytesAre(data, 0, kept, 0x5A)) << "row " << i;
        if (c.zeroedGrowth) {
            EXPECT_TRUE(allBytesAre(data, kept, c.to, 0)) << "row " << i;
        }
        GlobalUnlock(grown);
    }
}

TEST(GlobalMemory, ShrinkThenGrowZeroesTheRegainedBytes) {
    Freed block{GlobalAlloc(GMEM_MOVEABLE, 64)};
    auto* data = static_cast<unsigned char*>(GlobalLock(block.handle));
    ASSERT_NE(data, nullptr);
    std::memset(data, 0x77, 64);
    GlobalUnlock(block.handle);
    // Bytes 10 to 63 held 0x77 and now lie outside the block. Growing back to 64 has to clear them
    // even if the data never moved, so zeroing must start at the current size and not at the
    // largest size the block ever had.
    ASSERT_EQ(GlobalReAlloc(block.handle, 10, GMEM_MOVEABLE), block.handle);
    ASSERT_EQ(GlobalReAlloc(block.handle, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), block.handle);
    data = static_cast<unsigned char*>(GlobalLock(block.handle));
    EXPECT_TRUE(allBytesAre(data, 0, 10, 0x77));
    EXPECT_TRUE(allBytesAre(data, 10, 64, 0));
    GlobalUnlock(block.handle);
}

TEST(GlobalMemory, LockedBlockMovesOnlyWhenAllowed) {
    Freed block{GlobalAlloc(GHND, 16)};
    ASSERT_NE(GlobalLock(block.handle), nullptr);
    // Without GMEM_MOVEABLE a locked block may not move, so growth from 16 bytes to 1 MiB is
    // refused and the block stays as it was. With the flag the same growth succeeds despite the
    // lock. The handle stays valid, but a data pointer from before the move may not.
    EXPECT_EQ(GlobalReAlloc(block.handle, 1 << 20, GMEM_ZEROINIT), nullptr);
    EXPECT_EQ(GlobalSize(block.handle), 16u);
    EXPECT_EQ(GlobalReAlloc(block.handle, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), block.handle);
    EXPECT_EQ(GlobalSize(block.handle), SIZE_T{1} << 20);
    // The lock taken before the move still counts.
    EXPECT_FALSE(GlobalUnlock(block.handle));
    EXPECT_FALSE(GlobalUnlock(block.handle));
}

TEST(GlobalMemory, EmptyMovableBlockCannotBeLockedUntilItGrows) {
    Freed block{GlobalAlloc(GHND, 0)};
    ASSERT_NE(block.handle, nullptr);
    EXPECT_EQ(GlobalSize(block.handle), 0u);
    // A movable block of size 0 has a valid handle but no data, so a null result from GlobalLock()
    // does not by itself mean a bad handle.
    EXPECT_EQ(GlobalLock(block.handle), nullptr);
    ASSERT_EQ(GlobalReAlloc(block.handle, 4, GHND), block.handle);
    auto* data = static_cast<unsigned char*>(GlobalLock(block.handle));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(allBytesAre(data, 0, 4, 0));
    GlobalUnlock(block.handle);
    // Shrinking to nothing discards the data but keeps the handle.
    EXPECT_EQ(GlobalReAlloc(block.handle, 0, GMEM_MOVEABLE), block.handle);
    EXPECT_EQ(GlobalSize(block.handle), 0u);
    EXPECT_EQ(GlobalLock(block.handle), nullptr);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
    // For a fixed block the handle is the data address, which is why the handle itself can be read
    // as bytes below.
    HGLOBAL handle = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 12);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalLock(handle), handle);
    EXPECT_EQ(GlobalSize(handle), 12u);
    EXPECT_TRUE(allBytesAre(handle, 0, 12, 0));
    // Here the flag allows the block to move to another address, so only the returned handle may
    // be used from now on.
    HGLOBAL moved = GlobalReAlloc(handle, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalSize(moved), 100000u);
    // The result is again read directly as an address: the flag let the block move but did not
    // give it a handle separate from its data.
    EXPECT_TRUE(allBytesAre(moved, 0, 100000, 0));
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

// The stand-in refuses what a 32-bit process cannot have, on any machine.
TEST(GlobalMemory, FailuresReturnNullAndKeepTheBlock) {
    const bool process64 = sizeof(void*) == 8;
    struct Case {
        SIZE_T bytes;
        // A plain true stands for the same answer on both sides.
        Expected<bool> fails;
    };
    const Case cases[] = {
        {SIZE_MAX, true},
        {SIZE_MAX / 2, true},
        {SIZE_T{0x80000000}, differs(true, !process64, "2 GiB: a 64-bit Windows process gets it")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Freed fresh{GlobalAlloc(GHND, c.bytes)};
        EXPECT_EQ(fresh.handle == nullptr, c.fails.here()) << "row " << i << c.fails.note();
        Freed block{GlobalAlloc(GHND, 5)};
        ASSERT_NE(block.handle, nullptr);
        // This handle needs no guard of its own. Where the growth succeeds it is the handle that
        // block already frees, and where it fails it is null.
        const HGLOBAL grown = GlobalReAlloc(block.handle, c.bytes, GHND);
        EXPECT_EQ(grown == nullptr, c.fails.here()) << "row " << i << c.fails.note();
        // A refused growth leaves the old block whole, with its five bytes and still lockable; a
        // caller must not treat it as freed.
        EXPECT_EQ(GlobalSize(block.handle), c.fails.here() ? SIZE_T{5} : c.bytes) << "row " << i;
        EXPECT_NE(GlobalLock(block.handle), nullptr) << "row " << i;
        GlobalUnlock(block.handle);
    }
}

TEST(GlobalMemory, UnknownAndFreedHandlesAreRefused) {
    int local = 0;
    // The value is kept after the free to serve as a stale handle in the table, so no guard may
    // hold it.
    HGLOBAL freed = GlobalAlloc(GHND, 4);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    struct Case {
        const char* what;
        HGLOBAL handle;
        Expected<bool> unlocks;
    };
    const Case cases[] = {
        {"freed handle", freed, false},
        {"address of a local", &local, false},
        {"made-up value", reinterpret_cast<HGLOBAL>(std::uintptr_t{0x12345678}),
         differs(false, sizeof(void*) == 4,
                 "32-bit Windows takes a made-up value for a fixed block, which unlocks; 64-bit does not")},
        {"invalid handle value", INVALID_HANDLE_VALUE, false},
        {"null", nullptr, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(GlobalLock(c.handle), nullptr) << "row " << i << " " << c.what;
        EXPECT_EQ(GlobalUnlock(c.handle), c.unlocks.here())
            << "row " << i << " " << c.what << c.unlocks.note();
        EXPECT_EQ(GlobalSize(c.handle), 0u) << "row " << i << " " << c.what;
        EXPECT_EQ(GlobalReAlloc(c.handle, 8, GHND), nullptr) << "row " << i << " " << c.what;
        // Failure returns the handle; null frees nothing and succeeds.
        EXPECT_EQ(GlobalFree(c.handle), c.handle) << "row " << i << " " << c.what;
    }
    // The address of local was passed to every call above, with a request for zeroed memory among
    // them; none may have written through it.
    EXPECT_EQ(local, 0);
}

}  // namespace
}  // namespace cssfilter::test
