// CSSF_ASSERT: in a checked build a broken invariant aborts with its place
// and condition on standard error; in the product the condition is compiled
// but never evaluated.
#include "vocab/invariant.h"

#include <gtest/gtest.h>

namespace cssfilter::test {
namespace {

bool counted(int& calls, bool result) {
    ++calls;
    return result;
}

#ifdef CSSFILTER_CHECKED
TEST(InvariantDeathTest, ABrokenInvariantAbortsWithItsPlaceAndCondition) {
    EXPECT_DEATH(CSSF_ASSERT(1 + 1 == 3), "invariant_test\\.cpp:[0-9]+: invariant failed: 1 \\+ 1 == 3");
}

TEST(Invariant, AKeptInvariantIsEvaluatedOnce) {
    int calls = 0;
    CSSF_ASSERT(counted(calls, true));
    EXPECT_EQ(calls, 1);
}
#else
TEST(Invariant, TheProductNeverEvaluatesTheCondition) {
    int calls = 0;
    CSSF_ASSERT(counted(calls, false));
    EXPECT_EQ(calls, 0);
}
#endif

}  // namespace
}  // namespace cssfilter::test
