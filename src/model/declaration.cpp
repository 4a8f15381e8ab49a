#include "model/declaration.h"

#include <utility>

namespace cssfilter {

namespace {

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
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
    std::string_view other(text);
    if (other.size() != valueText_.size()) return false;
    for (std::size_t i = 0; i < other.size(); ++i) {
        if (asciiLower(static_cast<unsigned char>(valueText_[i])) !=
            asciiLower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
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
