// The clocks and ids a call's hash key is drawn from.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "platform/win32.h"
#include "support/concurrent.h"

namespace cssfilter::test {
namespace {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr std::uint64_t kUnixEpoch = 116444736000000000u;
constexpr std::uint64_t kUnitsPerSecond = 10000000u;

TEST(Clocks, PerformanceCounterNeverGoesBackAndMoves) {
    LARGE_INTEGER first{};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    LARGE_INTEGER last = first;
    // Reads until the counter moves. The limit on the number of reads makes a counter that stands
    // still fail the check below and not hang the test.
    for (int i = 0; i < 10000000 && last.QuadPart == first.QuadPart; ++i) {
        LARGE_INTEGER now{};
        ASSERT_TRUE(QueryPerformanceCounter(&now));
        ASSERT_GE(now.QuadPart, last.QuadPart);
        last = now;
    }
    EXPECT_GT(last.QuadPart, first.QuadPart);
}

TEST(Clocks, SystemTimeIsTheTimeOfDay) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // FILETIME holds one 64-bit count in two halves. The high half is widened first, since
    // shifting a 32-bit value by 32 is undefined.
    const std::uint64_t units = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    const auto seconds = static_cast<std::uint64_t>(std::time(nullptr));
    const std::uint64_t expected = kUnixEpoch + seconds * kUnitsPerSecond;
    // The smaller value is taken from the larger because an unsigned difference would wrap below
    // zero. The minute of slack covers the whole seconds of time() and the gap between the two
    // readings.
    EXPECT_LT(units > expected ? units - expected : expected - units, 60 * kUnitsPerSecond);
}

TEST(Ids, ProcessIdIsSharedAndThreadIdsDiffer) {
    const DWORD process = GetCurrentProcessId();
    const DWORD thread = GetCurrentThreadId();
    EXPECT_NE(process, 0u);
    EXPECT_NE(thread, 0u);
    EXPECT_EQ(GetCurrentThreadId(), thread);
    DWORD otherProcess = 0;
    DWORD otherThread = 0;
    // The ids are read right after this call, so it must not return before both functions are
    // done.
    runConcurrently([] {},
                    [&] {
                        otherProcess = GetCurrentProcessId();
                        otherThread = GetCurrentThreadId();
                    });
    EXPECT_EQ(otherProcess, process);
    EXPECT_NE(otherThread, thread);
}

}  // namespace
}  // namespace cssfilter::test
