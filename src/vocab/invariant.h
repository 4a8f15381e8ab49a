// CSSF_ASSERT(condition): an invariant of the filter's own code, checked in
// the builds made to find faults (native Debug with sanitizers, fuzz) and
// compiled out of the product (the Windows DLLs, native-release). CMake
// decides by defining CSSFILTER_CHECKED (option CSSFILTER_CHECKED). Only what
// no input can break is asserted; what outside input gets wrong is an error
// that the filter reports. A broken invariant prints file:line and the
// condition to standard error and aborts, in a checked build only; in the
// product the condition is still compiled but never evaluated.
#pragma once

#ifdef CSSFILTER_CHECKED

#include <cstdio>
#include <cstdlib>

namespace cssfilter {

[[noreturn]] inline void invariantFailed(const char* file, int line, const char* condition) noexcept {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace cssfilter

#define CSSF_ASSERT(condition)                           \
    (static_cast<bool>(condition) ? static_cast<void>(0) \
                                  : ::cssfilter::invariantFailed(__FILE__, __LINE__, #condition))

#else

#define CSSF_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))

#endif
