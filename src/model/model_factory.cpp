#include "model/model_factory.h"

#include <string>
#include <string_view>
#include <utility>

namespace cssfilter {

namespace {

std::string textOrEmpty(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// The text without one enclosing pair of quotes, as stripQuotes leaves it,
// so that the declaration's text is copied once.
std::string_view unquoted(std::string_view text) {
    const auto isQuote = [](char c) { return c == '"' || c == '\''; };
    if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
    return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
}

}  // namespace

const ModelFactory& ModelFactory::instance() {
    static const ModelFactory factory;
    return factory;
}

std::unique_ptr<Declaration> ModelFactory::createDeclaration(PropertyId propertyId,
                                                             const char* valueText) const {
    if (valueText == nullptr) return nullptr;
    std::string text(unquoted(valueText));
    switch (propertyId) {
        case prop::backgroundColor:
        case prop::color:
            return std::make_unique<ColorDeclaration>(propertyId, std::move(text));
        case prop::display:
            return std::make_unique<DisplayDeclaration>(propertyId, std::move(text));
        default:
            return std::make_unique<Declaration>(propertyId, std::move(text));
    }
}

std::unique_ptr<DeclarationList> ModelFactory::createDeclarationList() const {
    return std::make_unique<DeclarationList>();
}

std::unique_ptr<SimpleSelector> ModelFactory::createSimpleSelector(const char* name) const {
    return std::make_unique<SimpleSelector>(textOrEmpty(name));
}

std::unique_ptr<SimpleSelector> ModelFactory::createJoinedSelector(const char* first,
                                                                   const char* second) const {
    const std::string_view head = first == nullptr ? std::string_view() : std::string_view(first);
    const std::string_view tail = second == nullptr ? std::string_view() : std::string_view(second);
    std::string name;
    name.reserve(head.size() + tail.size());
    name.append(head).append(tail);
    return std::make_unique<SimpleSelector>(std::move(name));
}

std::unique_ptr<UniversalSelector> ModelFactory::createUniversalSelector() const {
    return std::make_unique<UniversalSelector>();
}

std::unique_ptr<ClassSelector> ModelFactory::createClassSelector(const char* element,
                                                                 const char* className) const {
    return std::make_unique<ClassSelector>(textOrEmpty(element), textOrEmpty(className));
}

// Room for three selectors from the start: a heap block of the smallest
// size holds three pointers, so a one-selector list costs little more, and
// the common lists of two or three (and a contextual selector's leading
// list with its last selector) never move.
std::unique_ptr<SelectorList> ModelFactory::createSelectorList() const {
    auto list = std::make_unique<SelectorList>();
    list->reserve(3);
    return list;
}

std::unique_ptr<ContextualSelector> ModelFactory::createContextualSelector(
    std::unique_ptr<SelectorList>& leading, std::unique_ptr<Selector>& last) const {
    if (leading == nullptr || last == nullptr) return nullptr;
    // The leading list's storage becomes the components' storage.
    SelectorList components(std::move(*leading));
    components.append(std::move(last));
    auto selector = std::make_unique<ContextualSelector>(std::move(components));
    leading.reset();
    return selector;
}

std::unique_ptr<CssRule> ModelFactory::createRule(std::unique_ptr<SelectorList>& selectors,
                                                  std::unique_ptr<DeclarationList>& declarations) const {
    if (selectors == nullptr || declarations == nullptr)
        return std::make_unique<CssRule>(SelectorList(), DeclarationList());
    auto rule = std::make_unique<CssRule>(std::move(*selectors), std::move(*declarations));
    selectors.reset();
    declarations.reset();
    return rule;
}

}  // namespace cssfilter
