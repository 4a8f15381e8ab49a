#include "model/declaration.h"

#include <utility>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

}  // namespace

Declaration::Declaration(PropertyId propertyId, std::string valueText)
    : propertyId_(propertyId), valueText_(std::move(valueText)) {}

Declaration::~Declaration() = default;

bool Declaration::equals(const Declaration& other) const {
    return propertyId_ == other.propertyId_ && valueText_ == other.valueText_;
}

bool Declaration::valueEquals(const char* text) const {
    if (text == nullptr) return false;
    return equalsIgnoringAsciiCase(valueText_, text);
}

void Declaration::assign(PropertyId propertyId, std::string_view valueText) {
    propertyId_ = propertyId;
    valueText_.assign(valueText.data(), valueText.size());
}

void stripQuotes(std::string& text) {
    if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return;
    if (text.size() == 1) {
        text.clear();
        return;
    }
    text = text.substr(1, text.size() - 2);
}

}  // namespace cssfilter
