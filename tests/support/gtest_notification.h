// GoogleTest's Notification for the Windows builds, whose win32 thread model
// C++ library has no std::mutex or std::condition_variable (GoogleTest's own
// Notification needs both). GoogleTest uses it only to start threads it
// makes for its own tests; the waiting side spins on a flag.
#pragma once

// <cstddef> before <atomic>: in the other order mingw-w64 gives
// std::max_align_t another alignment (16, not 8) than every other file sees,
// and this header comes first in every test file.
#include <cstddef>
// clang-format off
#include <atomic>
// clang-format on

namespace testing {
namespace internal {

class Notification {
  public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true, std::memory_order_release); }
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
        }
    }

  private:
    std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
