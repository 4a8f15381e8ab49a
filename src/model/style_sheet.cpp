#include "model/style_sheet.h"

#include <utility>

namespace cssfilter {

StyleSheet::StyleSheet() = default;

StyleSheet::~StyleSheet() {
    rules_.clear();
    fontDefinitions_.clear();
    for (auto& entry : cache_) entry.second.reset();
    cache_.clear();
}

void StyleSheet::addRule(std::unique_ptr<CssRule> rule) {
    if (rule != nullptr) rules_.append(std::move(rule));
}

// Rules are indexed in position order, so every position list stays
// ascending whether the rules are indexed one query at a time or all at once.
void StyleSheet::indexNewRules() const {
    for (; indexedRules_ < rules_.size(); ++indexedRules_) {
        const std::size_t position = indexedRules_;
        for (const Selector* selector : rules_[position]->selectors()) {
            if (selector == nullptr) continue;
            for (std::string& text : selector->matchTexts()) {
                std::vector<std::size_t>& positions = index_[std::move(text)];
                if (positions.empty() || positions.back() != position) positions.push_back(position);
            }
        }
    }
}

void StyleSheet::addImport(const char* text) {
    if (text != nullptr) imports_.emplace_back(text);
}

void StyleSheet::addFontDefinition(const char* text) {
    if (text != nullptr) fontDefinitions_.emplace_back(text);
}

const std::vector<std::size_t>* StyleSheet::candidates(std::string_view selectorText) const {
    indexNewRules();
    auto entry = index_.find(selectorText);
    return entry == index_.end() ? nullptr : &entry->second;
}

// The index only narrows the walk: each candidate is still asked whether it
// matches, so the result is that of walking every rule in order.
const ComputedStyle& StyleSheet::computeStyle(std::string_view selectorText) {
    auto cached = cache_.find(selectorText);
    if (cached != cache_.end()) return *cached->second;

    auto style = std::make_unique<ComputedStyle>(std::string(selectorText));
    if (const std::vector<std::size_t>* positions = candidates(selectorText)) {
        const SimpleSelector query{std::string(selectorText)};
        for (std::size_t position : *positions) {
            const CssRule* rule = rules_[position];
            if (!rule->matches(&query)) continue;
            for (const Declaration* declaration : rule->declarations()) {
                if (declaration != nullptr)
                    style->setValue(declaration->propertyId(), declaration->valueText());
            }
        }
    }
    const ComputedStyle& result = *style;
    cache_.emplace(std::string(selectorText), std::move(style));
    return result;
}

BorrowedDeclarationList StyleSheet::collectDeclarations(std::string_view selectorText) const {
    BorrowedDeclarationList collected;
    if (const std::vector<std::size_t>* positions = candidates(selectorText)) {
        const SimpleSelector query{std::string(selectorText)};
        for (std::size_t position : *positions) {
            const CssRule* rule = rules_[position];
            if (!rule->matches(&query)) continue;
            for (const Declaration* declaration : rule->declarations()) {
                if (declaration != nullptr) collected.push_back(declaration);
            }
        }
    }
    return collected;
}

}  // namespace cssfilter
