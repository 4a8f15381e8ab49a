// parseStyleSheet: the front end's entry point, one whole parse of a CSS text
// into a style sheet.
#pragma once

#include <string_view>

#include "cssread/parse_actions.h"
#include "model/style_sheet.h"

namespace cssfilter {

// Reads the NUL-terminated CSS text (8-bit, ANSI code page) into the style
// sheet: rules, import texts and font-definition texts in source order.
// Returns -1 for an empty (or null) text, without parsing; otherwise 0 when
// the parse was accepted, 1 when it was aborted, 2 when the parse stacks were
// exhausted. Tokens of any length are read. Syntax errors only drop the rule
// they occur in. On failure the sheet keeps what was added before it. The
// model lies in the sheet's arena (a dropped rule gives its memory back
// there); everything else the parse allocated is released before it returns.
// std::bad_alloc propagates. The observer (tests) may be null.
int parseStyleSheet(const char* text, StyleSheet& styleSheet, ParseObserver* observer = nullptr);
// The same for a text whose length is known: `text` holds its bytes and the
// NUL after them (text.data()[text.size()] == 0); the parse's own memory is
// sized from the length. With TextLifetime::OutlivesSheet the caller keeps
// the text until the sheet is gone, and the declarations refer into it.
enum class TextLifetime { Parse, OutlivesSheet };
int parseStyleSheet(std::string_view text, StyleSheet& styleSheet, ParseObserver* observer = nullptr,
                    TextLifetime lifetime = TextLifetime::Parse);

}  // namespace cssfilter
