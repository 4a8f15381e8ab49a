#include "model/selector.h"

#include <utility>

namespace cssfilter {

Selector::~Selector() = default;

std::size_t Selector::textSize() const {
    return text().size();
}

void Selector::appendText(std::string& out) const {
    out += text();
}

bool Selector::textEquals(std::string_view other) const {
    return text() == other;
}

const std::string* Selector::storedText() const {
    return nullptr;
}

void Selector::appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const {
    for (const std::string& text : matchTexts()) {
        texts += text;
        ends.push_back(texts.size());
    }
}

bool sameText(const Selector& first, const Selector& second) {
    if (const std::string* stored = first.storedText()) return second.textEquals(*stored);
    if (const std::string* stored = second.storedText()) return first.textEquals(*stored);
    return first.textSize() == second.textSize() && first.text() == second.text();
}

SimpleSelector::SimpleSelector(std::string name) : name_(std::move(name)) {}

std::string SimpleSelector::text() const {
    return name_;
}

bool SimpleSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    return sameText(*query, *this);
}

std::vector<std::string> SimpleSelector::matchTexts() const {
    return {text()};
}

std::size_t SimpleSelector::textSize() const {
    return name_.size();
}

void SimpleSelector::appendText(std::string& out) const {
    out += name_;
}

bool SimpleSelector::textEquals(std::string_view other) const {
    return other == name_;
}

const std::string* SimpleSelector::storedText() const {
    return &name_;
}

// Through the virtual appendText, so that a class selector adds its joined text.
void SimpleSelector::appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const {
    appendText(texts);
    ends.push_back(texts.size());
}

UniversalSelector::UniversalSelector() : SimpleSelector("*") {}

ClassSelector::ClassSelector(std::string element, std::string className)
    : SimpleSelector(std::move(element)), className_(std::move(className)) {}

std::string ClassSelector::text() const {
    std::string joined;
    joined.reserve(textSize());
    appendText(joined);
    return joined;
}

std::size_t ClassSelector::textSize() const {
    return name().size() + 1 + className_.size();
}

void ClassSelector::appendText(std::string& out) const {
    out += name();
    out += '.';
    out += className_;
}

bool ClassSelector::textEquals(std::string_view other) const {
    const std::size_t dot = name().size();
    return other.size() == textSize() && other.substr(0, dot) == name() && other[dot] == '.' &&
           other.substr(dot + 1) == className_;
}

ContextualSelector::ContextualSelector(SelectorList components) : components_(std::move(components)) {}

// The components list destroys them last to first.
ContextualSelector::~ContextualSelector() = default;

// Each non-null component's text followed by a blank, the final blank
// removed: the non-null components' texts joined by single blanks.
std::string ContextualSelector::text() const {
    std::string joined;
    joined.reserve(textSize());
    appendText(joined);
    return joined;
}

std::size_t ContextualSelector::textSize() const {
    std::size_t size = 0;
    std::size_t present = 0;
    for (const Selector* component : components_) {
        if (component == nullptr) continue;
        size += component->textSize();
        ++present;
    }
    return present == 0 ? 0 : size + present - 1;
}

void ContextualSelector::appendText(std::string& out) const {
    bool first = true;
    for (const Selector* component : components_) {
        if (component == nullptr) continue;
        if (!first) out += ' ';
        component->appendText(out);
        first = false;
    }
}

bool ContextualSelector::textEquals(std::string_view other) const {
    std::size_t offset = 0;
    bool first = true;
    for (const Selector* component : components_) {
        if (component == nullptr) continue;
        if (!first) {
            if (offset >= other.size() || other[offset] != ' ') return false;
            ++offset;
        }
        const std::size_t size = component->textSize();
        if (size > other.size() - offset || !component->textEquals(other.substr(offset, size))) return false;
        offset += size;
        first = false;
    }
    return offset == other.size();
}

bool ContextualSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    if (sameText(*query, *this)) return true;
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

void ContextualSelector::appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const {
    appendText(texts);
    ends.push_back(texts.size());
    if (!components_.empty() && components_.back() != nullptr) {
        components_.back()->appendText(texts);
        ends.push_back(texts.size());
    }
}

}  // namespace cssfilter
