// One exported call's life: result codes and teardown on every path.
#include "filter/entry_call.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace cssfilter {
namespace {

// How the fake context ends: a normal return, a raised FilterError, a foreign exception of three
// kinds, or a constructor that never completes.
enum class Outcome {
    succeed,
    raiseNewer,
    raiseOutput,
    throwBadAlloc,
    throwRuntime,
    throwInt,
    failInConstructor
};

struct Counters {
    int constructed = 0;
    int destroyed = 0;
};

class FakeContext {
  public:
    FakeContext(Counters* counters, Outcome outcome) : counters_(counters), outcome_(outcome) {
        // Raised before the count goes up: C++ runs no destructor for an object whose constructor
        // threw, so both counters stay 0.
        if (outcome == Outcome::failInConstructor) raise(FilterError::OutOfMemory);
        ++counters_->constructed;
    }
    ~FakeContext() { ++counters_->destroyed; }
    void run() {
        // Only succeed reaches the default and returns normally; failInConstructor never gets as
        // far as run().
        switch (outcome_) {
            case Outcome::raiseNewer:
                raise(FilterError::NewerFormat);
            case Outcome::raiseOutput:
                raise(FilterError::OutputFailed);
            case Outcome::throwBadAlloc:
                throw std::bad_alloc();
            case Outcome::throwRuntime:
                throw std::runtime_error("x");
            case Outcome::throwInt:
                throw 42;
            default:
                break;
        }
    }

  private:
    Counters* counters_;
    Outcome outcome_;
};

// The call's out-of-memory code is the one std::bad_alloc gives: 3 for the
// export, 9 for the import.
TEST(EntryCall, ResultCodesAndTeardown) {
    // outOfMemory decides the code for std::bad_alloc alone: the two throwBadAlloc rows differ
    // only in it and expect 3 and 9. A raised FilterError keeps its own code, so the last row
    // passes BadArguments and still expects 3. Other exceptions give 9 even where outOfMemory
    // would give 3.
    const struct {
        Outcome outcome;
        FilterError outOfMemory;
        int code;
        int destroyed;
    } rows[] = {{Outcome::succeed, FilterError::OutOfMemory, 0, 1},
                {Outcome::raiseNewer, FilterError::OutOfMemory, 10, 1},
                {Outcome::raiseOutput, FilterError::OutOfMemory, 5, 1},
                {Outcome::throwBadAlloc, FilterError::OutOfMemory, 3, 1},
                {Outcome::throwBadAlloc, FilterError::BadArguments, 9, 1},
                {Outcome::throwRuntime, FilterError::OutOfMemory, 9, 1},
                {Outcome::throwInt, FilterError::OutOfMemory, 9, 1},
                {Outcome::failInConstructor, FilterError::BadArguments, 3, 0}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Counters counters;
        const std::int16_t code = runEntryCall(
            rows[i].outOfMemory, [&] { return std::make_unique<FakeContext>(&counters, rows[i].outcome); });
        EXPECT_EQ(code, rows[i].code) << "row " << i;
        EXPECT_EQ(counters.destroyed, rows[i].destroyed) << "row " << i;
        // Every context that was built must also be gone when the call returns, whether run()
        // returned or threw.
        EXPECT_EQ(counters.constructed, counters.destroyed) << "row " << i;
    }
}

}  // namespace
}  // namespace cssfilter
