/*
 * Creates the model's objects in the arena, each text limited to what a 32-bit length can hold.
 * The plain creators take C strings and copy them, while the in-place ones keep the caller's view,
 * whose bytes must then outlive the object. Declarations and selectors are gathered in arena
 * lists, and createRule or createContextualSelector then takes a list's elements as they stand at
 * that moment.
 */
#include "model/model_factory.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

// Model texts are shorter than 4 GB (their records keep 32-bit lengths).
std::string_view checked(std::string_view text) {
    if (text.size() > UINT32_MAX) throw std::length_error("text too long for the model");
    return text;
}

// A null name counts as an empty one, unlike a null value text, for which createDeclaration
// returns null.
std::string_view textOrEmpty(const char* text) {
    return text == nullptr ? std::string_view() : checked(text);
}

// Room in the arena for `size` bytes and a NUL after them.
char* textRoom(Arena& arena, std::size_t size) {
    // Checked again because two texts can each pass the limit and still exceed it joined: 3 GB and
    // 3 GB make 6 GB.
    if (size > UINT32_MAX) throw std::length_error("text too long for the model");
    char* room = static_cast<char*>(arena.allocateBytes(size + 1, 1));
    room[size] = '\0';
    return room;
}

}  // namespace

namespace {

Declaration::Kind declarationKind(PropertyId propertyId) {
    if (propertyId == prop::backgroundColor || propertyId == prop::color) return Declaration::Kind::Color;
    if (propertyId == prop::display) return Declaration::Kind::Display;
    return Declaration::Kind::Plain;
}

}  // namespace

const Declaration* ModelFactory::createDeclaration(PropertyId propertyId, const char* valueText) const {
    if (valueText == nullptr) return nullptr;
    // Quotes are dropped before the copy, so "red" in quotes stores just the three letters and the
    // NUL.
    const std::string_view text = unquoted(checked(valueText));
    return arena_.make<Declaration>(propertyId, valueTexts_.copyText(text), declarationKind(propertyId));
}

// Takes arena room for the record alone, so calls in a row with no other allocation between them
// can give the adjacent records that CssRule::make views as a run. No NUL is added after the text,
// so read it through valueText().
const Declaration* ModelFactory::createDeclarationInPlace(PropertyId propertyId,
                                                          std::string_view valueText) const {
    return arena_.make<Declaration>(propertyId, unquoted(checked(valueText)), declarationKind(propertyId));
}

// The list starts without storage and takes room for 4 pointers at its first append. That room
// comes from the same arena, so growth between two declarations separates their records.
DeclarationList* ModelFactory::createDeclarationList() const {
    return arena_.make<DeclarationList>(arena_);
}

const SimpleSelector* ModelFactory::createSimpleSelector(const char* name) const {
    return arena_.make<SimpleSelector>(arena_.copyText(textOrEmpty(name)));
}

const SimpleSelector* ModelFactory::createSimpleSelectorInPlace(std::string_view name) const {
    return arena_.make<SimpleSelector>(checked(name));
}

const SimpleSelector* ModelFactory::createJoinedSelector(const char* first, const char* second) const {
    const std::string_view head = textOrEmpty(first);
    const std::string_view tail = textOrEmpty(second);
    char* name = textRoom(arena_, head.size() + tail.size());
    copyBytes(name, head.data(), head.size());
    copyBytes(name + head.size(), tail.data(), tail.size());
    return arena_.make<SimpleSelector>(std::string_view(name, head.size() + tail.size()));
}

const JoinedSelector* ModelFactory::createJoinedSelectorInPlace(std::string_view first,
                                                                std::string_view second) const {
    return arena_.make<JoinedSelector>(checked(first), checked(second));
}

const UniversalSelector* ModelFactory::createUniversalSelector() const {
    return arena_.make<UniversalSelector>();
}

// "p" and "note" give the 6 bytes of "p.note"; a null or empty element gives ".note".
const ClassSelector* ModelFactory::createClassSelector(const char* element, const char* className) const {
    const std::string_view head = textOrEmpty(element);
    const std::string_view tail = textOrEmpty(className);
    const std::size_t size = head.size() + 1 + tail.size();
    char* joined = textRoom(arena_, size);
    copyBytes(joined, head.data(), head.size());
    joined[head.size()] = '.';
    copyBytes(joined + head.size() + 1, tail.data(), tail.size());
    return arena_.make<ClassSelector>(std::string_view(joined, size));
}

// The text has to be in the joined form already, dot included, as createClassSelector builds it.
const ClassSelector* ModelFactory::createClassSelectorInPlace(std::string_view joined) const {
    return arena_.make<ClassSelector>(checked(joined));
}

SelectorList* ModelFactory::createSelectorList() const {
    return arena_.make<SelectorList>(arena_, kSelectorListRoom);
}

const ContextualSelector* ModelFactory::createContextualSelector(SelectorList* leading,
                                                                 const Selector* last) const {
    if (leading == nullptr || last == nullptr) return nullptr;
    return ContextualSelector::make(arena_, leading->elements(), last);
}

// A null declaration list drops the selectors too and gives a rule with neither, whereas an empty
// list keeps them.
const CssRule* ModelFactory::createRule(SelectorList* selectors, DeclarationList* declarations) const {
    if (declarations == nullptr) return CssRule::make(arena_, {}, {});
    return createRule(selectors, declarations->elements());
}

const CssRule* ModelFactory::createRule(SelectorList* selectors,
                                        Span<const Declaration* const> declarations) const {
    // Likewise, without a selector list the declarations are left out, and the caller still gets a
    // rule, not null.
    if (selectors == nullptr) return CssRule::make(arena_, {}, {});
    return CssRule::make(arena_, selectors->elements(), declarations);
}

}  // namespace cssfilter
