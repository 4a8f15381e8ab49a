#include "cssread/style_sheet_parser.h"

#include <cstring>

#include "cssread/parse_pool.h"
#include "vocab/invariant.h"

namespace cssfilter {

int parseStyleSheet(const char* text, StyleSheet& styleSheet, ParseObserver* observer) {
    if (text == nullptr) return -1;
    return parseStyleSheet(std::string_view(text, std::strlen(text)), styleSheet, observer);
}

int parseStyleSheet(std::string_view text, StyleSheet& styleSheet, ParseObserver* observer,
                    TextLifetime lifetime) {
    // The scanner reads up to the NUL, which must follow the text.
    CSSF_ASSERT(text.data() == nullptr || text.data()[text.size()] == '\0');
    int result = -1;
    {
        // Declared in this order so that the pending list goes before the
        // blocks and texts of the pool.
        ParsePool pool(Arena::firstChunkFor(text.size()));
        ParseActions actions(styleSheet, pool, observer, lifetime == TextLifetime::OutlivesSheet);
        if (!actions.scanner().setInput(text.data())) return -1;
        result = runParser(actions);
        // However the parse ended, the scan never passed the sentinel.
        CSSF_ASSERT(actions.scanner().tokenEnd() <= text.size());
    }
    // With the parse's own memory gone, the rule list's spare room goes too.
    styleSheet.releaseSpareRoom();
    return result;
}

}  // namespace cssfilter
