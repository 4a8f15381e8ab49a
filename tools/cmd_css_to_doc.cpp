// cssfilter css-to-doc FILE.css OUT: the style sheet imported as a host
// would, and the records of the style block laid into a host document the
// way a host applies them to its styles (inspect/host_roundtrip.h), written
// to OUT: so that export and roundtrip can start from CSS.
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "commands.h"
#include "host_files.h"
#include "inspect/host_roundtrip.h"
#include "platform/win32.h"

namespace cssfilter::tool {

int runCssToDoc(const CssToDocOptions& options, const FilterLibrary& filter) {
    std::vector<char> text;
    if (!readFileOrReport(options.css, text)) return exitIo;
    // Terminated for either reading: a zero byte, and a zero unit at an even
    // offset for UTF-16.
    text.insert(text.end(), {'\0', '\0', '\0'});
    MovableBlock styles;
    const int code = filter.calls().exImport(0, 0, text.data(), styles.receive(), 0, 0);
    if (code != 0) return reportResult(options.css, code);

    const std::vector<char> block = styles.contents();
    Bytes document;
    try {
        document = documentFromStyleBlock(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "cssfilter: %s: its style block makes no host document (%s)\n",
                     options.css.c_str(), error.what());
        return exitIo;
    }
    if (!writeFileOrReport(options.output, document.data(), document.size())) return exitIo;
    std::fprintf(stderr, "%s: %lu bytes of host document\n", options.output.c_str(),
                 static_cast<unsigned long>(document.size()));
    return reportResult(options.css, code);
}

}  // namespace cssfilter::tool
