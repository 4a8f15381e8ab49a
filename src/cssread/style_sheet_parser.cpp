#include "cssread/style_sheet_parser.h"

#include "cssread/parse_pool.h"

namespace cssfilter {

int parseStyleSheet(const char* text, StyleSheet& styleSheet, ParseObserver* observer) {
    // Declared in this order so that the pending list goes before the blocks
    // and texts of the pool.
    ParsePool pool;
    ParseActions actions(styleSheet, pool, observer);
    if (!actions.scanner().setInput(text)) return -1;
    return runParser(actions);
}

}  // namespace cssfilter
