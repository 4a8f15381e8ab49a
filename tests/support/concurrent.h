// Runs two functions on two threads at once and waits for both. One
// implementation per platform, chosen by the build.
#pragma once

#include <functional>

namespace cssfilter::test {

void runConcurrently(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace cssfilter::test
