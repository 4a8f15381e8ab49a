#include <thread>

#include "support/concurrent.h"

namespace cssfilter::test {

void runConcurrently(const std::function<void()>& first, const std::function<void()>& second) {
    std::thread other(second);
    first();
    other.join();
}

}  // namespace cssfilter::test
