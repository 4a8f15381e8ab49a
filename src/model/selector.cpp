#include "model/selector.h"

#include <utility>

namespace cssfilter {

Selector::~Selector() = default;

SimpleSelector::SimpleSelector(std::string name) : name_(std::move(name)) {}

std::string SimpleSelector::text() const {
    return name_;
}

bool SimpleSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    return query->text() == text();
}

std::vector<std::string> SimpleSelector::matchTexts() const {
    return {text()};
}

UniversalSelector::UniversalSelector() : SimpleSelector("*") {}

ClassSelector::ClassSelector(std::string element, std::string className)
    : SimpleSelector(std::move(element)), className_(std::move(className)) {}

std::string ClassSelector::text() const {
    return name() + "." + className_;
}

ContextualSelector::ContextualSelector(SelectorList components) : components_(std::move(components)) {}

// The components list destroys them last to first.
ContextualSelector::~ContextualSelector() = default;

std::string ContextualSelector::text() const {
    std::string joined;
    for (const Selector* component : components_) {
        if (component == nullptr) continue;
        joined += component->text();
        joined += ' ';
    }
    if (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return joined;
}

bool ContextualSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    if (query->text() == text()) return true;
    if (components_.empty()) return false;
    return query->matches(components_.back());
}

// A simple query named T matches when T is the joined text or, asked whether
// it matches the last component, when T is that component's text.
std::vector<std::string> ContextualSelector::matchTexts() const {
    std::vector<std::string> texts{text()};
    if (!components_.empty() && components_.back() != nullptr) texts.push_back(components_.back()->text());
    return texts;
}

}  // namespace cssfilter
