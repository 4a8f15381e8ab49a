// The clocks and ids: the monotonic and real-time clocks, getpid and gettid.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "platform/win32.h"

namespace {

// From 1601-01-01 to 1970-01-01, in 100 ns units.
constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // The seconds are widened first, so the product is 64-bit whatever the width of tv_sec; 2 s
    // and 5 ns give 2000000005.
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (counter == nullptr) return FALSE;
    // One count is one nanosecond, and setting the system time does not make the counter jump.
    counter->QuadPart = nanoseconds(CLOCK_MONOTONIC);
    return TRUE;
}

void WINAPI GetSystemTimeAsFileTime(FILETIME* now) {
    // One second after the 1970 epoch, 1000000000 / 100 + 116444736000000000 gives
    // 116444736010000000, split below into two 32-bit halves.
    const auto units = static_cast<std::uint64_t>(nanoseconds(CLOCK_REALTIME) / 100 + kUnixEpochInFileTime);
    now->dwLowDateTime = static_cast<DWORD>(units);
    now->dwHighDateTime = static_cast<DWORD>(units >> 32);
}

DWORD WINAPI GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD WINAPI GetCurrentThreadId() {
    // The kernel's thread id, equal to getpid() in the main thread.
    return static_cast<DWORD>(syscall(SYS_gettid));
}
