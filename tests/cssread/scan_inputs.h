// Inputs for the scanner's look-ahead tests: runs that make a scanner read
// far ahead and fall back to a short token, and random sheets built from the
// fragments the rules care about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter::test {

// An opening that sets the context, and a unit repeated after it.
struct LongRun {
    const char* name;
    const char* opening;
    const char* unit;
};

const std::vector<LongRun>& longRuns();

// The opening followed by the unit repeated up to about `size` bytes.
std::string longRunText(const LongRun& run, std::size_t size);

// A random sheet of up to `fragments` fragments, the same for the same
// state on every platform; advances `state`.
std::string randomSheet(std::uint64_t& state, int fragments);

}  // namespace cssfilter::test
