// The C++ guard of docs/integrating.md (built in as doc_cpp98_guard.inc),
// compiled as C++98 without a warning and run: an import through it gives
// its result code, and the block is freed once, by the guard.
#include <cstdio>

#include "cssfilter.h"

// clang-format off: the block needs the header above it
#include "doc_cpp98_guard.inc"
// clang-format on

int main() {
    const short good = importStyles("p { color: red }");
    const short empty = importStyles("");
    std::printf("import of a rule: %d, of an empty text: %d\n", good, empty);
    return good == CSSF_OK && empty == CSSF_BAD_INPUT ? 0 : 1;
}
