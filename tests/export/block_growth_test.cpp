// Growth of the movable blocks handed to the host: the capacity rule, and
// the export's memory block reallocated a few times over many flushes and
// handed over at its exact size (counted through the Linux stand-in's seam).
#include "hostformats/block_growth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "export/output_sink.h"
#include "inspect/document_builder.h"
#include "platform/fault_injection.h"

namespace cssfilter::test {
namespace {

TEST(BlockGrowth, CapacityGrowsByHalfAtLeastAndStopsAtTheLargestBlock) {
    const struct {
        std::uint64_t capacity, needed, expected;
    } rows[] = {
        {100, 50, 100},  // fits: unchanged
        {100, 100, 100},
        {100, 101, 150},  // by half
        {100, 400, 400},  // by more than half: what is needed
        {1, 2, 2},        // half of 1 is nothing
        {0, 16, 16},
        {kMaxBlockBytes - 10, kMaxBlockBytes - 5, kMaxBlockBytes},  // half would pass the largest block
        {kMaxBlockBytes / 2, kMaxBlockBytes, kMaxBlockBytes},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(grownCapacity(rows[i].capacity, rows[i].needed), rows[i].expected)
            << "row " << i << ": capacity " << rows[i].capacity << ", needed " << rows[i].needed;
    }
}

TEST(BlockGrowth, ManyFlushesReallocateTheMemoryBlockAFewTimes) {
    HGLOBAL out = nullptr;
    DWORD size = 0;
    const std::string rule(6000, 'r');
    const std::size_t before = platform::globalReAllocCalls();
    {
        OutputSink sink(INVALID_HANDLE_VALUE, &out, &size);
        sink.open();
        for (int i = 0; i < 100; ++i) {
            sink.append(rule.data(), rule.size());
            sink.ruleFinished();
        }
        sink.finish();
    }
    // 100 flushes: growing by exactly each one reallocates 100 times, growing
    // by half about a dozen times, the final cut included.
    EXPECT_LE(platform::globalReAllocCalls() - before, 15u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(size, 600000u);
    GlobalBlock block(out);
    const Bytes text = block.contents();
    ASSERT_EQ(text.size(), 600001u);
    EXPECT_EQ(text.back(), 0);
    EXPECT_EQ(std::string(text.begin(), text.end() - 1), std::string(100 * rule.size(), 'r'));
}

TEST(BlockGrowth, AnnouncedTotalReallocatesOnce) {
    HGLOBAL out = nullptr;
    DWORD size = 0;
    const std::string rule(6000, 'r');
    const std::size_t before = platform::globalReAllocCalls();
    {
        OutputSink sink(INVALID_HANDLE_VALUE, &out, &size);
        sink.open();
        sink.expectTotal(100 * rule.size());
        for (int i = 0; i < 100; ++i) {
            sink.append(rule.data(), rule.size());
            sink.ruleFinished();
        }
        sink.finish();
    }
    // The block grows once to the announced size; no cut follows.
    EXPECT_EQ(platform::globalReAllocCalls() - before, 1u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(size, 600000u);
    EXPECT_EQ(GlobalBlock(out).contents().size(), 600001u);
}

}  // namespace
}  // namespace cssfilter::test
