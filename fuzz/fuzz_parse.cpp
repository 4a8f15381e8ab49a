// Feeds arbitrary bytes, as one NUL-terminated CSS text, to the front end.
// The parse must never fail on input this short: tokens of any length are
// read, and the stacks never get deep.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "cssread/style_sheet_parser.h"
#include "inspect/sheet_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));  // the text ends at its first NUL
    cssfilter::StyleSheet sheet;
    const int result = cssfilter::parseStyleSheet(text.c_str(), sheet);
    if (result != (text.empty() ? -1 : 0) && text.size() < 16000) __builtin_trap();
    static_cast<void>(cssfilter::dumpStyleSheet(sheet));
    return 0;
}
