// stackBytesPopped where the caller removes the arguments (x86-64 and the
// native build): there is no callee-pops convention to check.
#include "host/host_library.h"

namespace cssfilter::test {

int stackBytesPopped(const void*, const std::uint32_t*, int) {
    return -1;
}

}  // namespace cssfilter::test
