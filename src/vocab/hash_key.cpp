#include "vocab/hash_key.h"

#include <cstdint>

#include "platform/win32.h"

namespace cssfilter {
namespace {

// One step of a 64-bit mix that spreads every input bit over the whole
// state (the finaliser of splitmix64).
std::uint64_t mixed(std::uint64_t state, std::uint64_t input) {
    std::uint64_t z = state + input + 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

}  // namespace

HashKey drawHashKey(const void* callState) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const int onStack = 0;
    std::uint64_t state = 0;
    state = mixed(state, static_cast<std::uint64_t>(counter.QuadPart));
    state = mixed(state, (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    state = mixed(state, (std::uint64_t{GetCurrentProcessId()} << 32) | GetCurrentThreadId());
    state = mixed(state, reinterpret_cast<std::uintptr_t>(callState));
    state = mixed(state, reinterpret_cast<std::uintptr_t>(&onStack));
    return HashKey{static_cast<std::uint32_t>(state), static_cast<std::uint32_t>(state >> 32)};
}

}  // namespace cssfilter
