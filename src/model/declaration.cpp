/*
 * Compares declarations by id and text, and strips quotes without copying.
 */
#include "model/declaration.h"

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

}  // namespace

bool Declaration::equals(const Declaration& other) const {
    return propertyId_ == other.propertyId_ && valueText() == other.valueText();
}

bool Declaration::valueEquals(const char* text) const {
    if (text == nullptr) return false;
    return equalsIgnoringAsciiCase(valueText(), text);
}

// The result views the same bytes, so it must not outlive them.
std::string_view unquoted(std::string_view text) {
    if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
    // For a lone quote, size() - 2 would wrap around.
    return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
}

}  // namespace cssfilter
