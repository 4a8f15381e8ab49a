// The stand-in's own test seam for global memory: injected failures and the
// count of live blocks. Built natively only.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/win32.h"

namespace cssfilter {
namespace {

using platform::clearFaults;
using platform::failGlobalMemoryAfter;
using platform::injectedGlobalMemoryFaults;
using platform::liveGlobalMemoryBlocks;

// Frees a block at the end of a test, whatever happened.
struct Freed {
    HGLOBAL handle;
    ~Freed() {
        if (handle != nullptr) GlobalFree(handle);
    }
};

TEST(GlobalMemory, FaultInjectionFailsCallsAfterTheCount) {
    // Live blocks are compared with this starting count, so blocks held elsewhere in the process
    // do not disturb the test.
    std::size_t before = liveGlobalMemoryBlocks();
    Freed block{GlobalAlloc(GHND, 4)};
    EXPECT_EQ(liveGlobalMemoryBlocks(), before + 1);

    // The lock and the first reallocation use up the two calls that may succeed. The allocation,
    // reallocation and lock after them fail, which makes the injected count 3.
    failGlobalMemoryAfter(2);
    EXPECT_NE(GlobalLock(block.handle), nullptr);
    EXPECT_EQ(GlobalReAlloc(block.handle, 8, GHND), block.handle);
    EXPECT_EQ(GlobalAlloc(GHND, 4), nullptr);
    EXPECT_EQ(GlobalReAlloc(block.handle, 16, GHND), nullptr);
    EXPECT_EQ(GlobalLock(block.handle), nullptr);
    EXPECT_EQ(injectedGlobalMemoryFaults(), 3);
    // Size, unlock and free are never failed; the failed lock did not count.
    EXPECT_EQ(GlobalSize(block.handle), 8u);
    // FALSE means that the lock count has reached 0: one lock succeeded, so one unlock is enough.
    EXPECT_FALSE(GlobalUnlock(block.handle));
    clearFaults();

    EXPECT_EQ(GlobalReAlloc(block.handle, 16, GHND), block.handle);
    {
        // A count of 0 fails the very first call. Leaving the scope must end the failures and also
        // reset the injected count, which the checks after it confirm.
        platform::ScopedGlobalMemoryFault fault(0);
        EXPECT_EQ(GlobalAlloc(GHND, 1), nullptr);
    }
    Freed after{GlobalAlloc(GHND, 1)};
    EXPECT_NE(after.handle, nullptr);
    EXPECT_EQ(injectedGlobalMemoryFaults(), 0);
    // Both block and after are still alive here; their destructors run when the test ends.
    EXPECT_EQ(liveGlobalMemoryBlocks(), before + 2);
}

TEST(GlobalMemory, ConcurrentUseKeepsTheTableConsistent) {
    std::size_t before = liveGlobalMemoryBlocks();
    std::vector<std::thread> threads;
    // Each thread changes only its own element, and the main thread reads them after the joins, so
    // the vector needs no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                // Sizes run from 1 to 64, so there is room for the mark in byte 0.
                HGLOBAL h = GlobalAlloc(GHND, 1 + i % 64);
                auto* data = static_cast<unsigned char*>(GlobalLock(h));
                if (data == nullptr) {
                    ++failures[t];
                    continue;
                }
                data[0] = static_cast<unsigned char>(t);
                GlobalUnlock(h);
                if (GlobalReAlloc(h, 200, GHND) != h) ++failures[t];
                data = static_cast<unsigned char*>(GlobalLock(h));
                // The thread's number must survive the reallocation; another value would mean that
                // threads had mixed up their blocks.
                if (data == nullptr || data[0] != t) ++failures[t];
                GlobalUnlock(h);
                if (GlobalFree(h) != nullptr) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(liveGlobalMemoryBlocks(), before);
}

}  // namespace
}  // namespace cssfilter
