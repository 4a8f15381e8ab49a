#include "model/declaration.h"

namespace cssfilter {

namespace {

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

bool Declaration::equals(const Declaration& other) const {
    return propertyId_ == other.propertyId_ && valueText() == other.valueText();
}

bool Declaration::valueEquals(const char* text) const {
    if (text == nullptr) return false;
    const std::string_view other(text);
    if (other.size() != length_) return false;
    for (std::size_t i = 0; i < other.size(); ++i) {
        if (asciiLower(static_cast<unsigned char>(text_[i])) !=
            asciiLower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

std::string_view unquoted(std::string_view text) {
    if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
    return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
}

}  // namespace cssfilter
