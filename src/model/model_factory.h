// ModelFactory: the creator of declarations, selectors, selector lists and
// rules in one arena. Everything it returns is borrowed from that arena and
// lives as long as it does (or until it is rewound); texts given to it are
// copied into the arena, a declaration's value text into a second arena when
// one is given (so that nothing lies between the declarations of one rule).
#pragma once

#include <string_view>

#include "model/arena.h"
#include "model/css_rule.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class ModelFactory {
  public:
    explicit ModelFactory(Arena& arena) : arena_(arena), valueTexts_(arena) {}
    // Value texts that createDeclaration copies go to `valueTexts`.
    ModelFactory(Arena& arena, Arena& valueTexts) : arena_(arena), valueTexts_(valueTexts) {}

    // Null for a null value text. Otherwise the text without one enclosing
    // pair of quotes is copied, and the kind follows the id: 2 and 24 give
    // Color, 30 Display, any other Plain.
    const Declaration* createDeclaration(PropertyId propertyId, const char* valueText) const;
    // The same for a value text that outlives the arena: the declaration
    // refers to the text (without its quotes) where it lies, no copy made,
    // and its valueCString is not to be used.
    const Declaration* createDeclarationInPlace(PropertyId propertyId, std::string_view valueText) const;
    // A new empty list in the arena.
    DeclarationList* createDeclarationList() const;

    // A null name gives the empty name.
    const SimpleSelector* createSimpleSelector(const char* name) const;
    // Name: first immediately followed by second; a null part counts as empty.
    const SimpleSelector* createJoinedSelector(const char* first, const char* second) const;
    // The same for a name that outlives the arena: the selector refers to
    // it where it lies, no copy made.
    const SimpleSelector* createSimpleSelectorInPlace(std::string_view name) const;
    // A joined selector of two pieces that outlive the arena, referred to
    // where they lie; no copy is made.
    const JoinedSelector* createJoinedSelectorInPlace(std::string_view first, std::string_view second) const;
    const UniversalSelector* createUniversalSelector() const;
    // A null text counts as empty.
    const ClassSelector* createClassSelector(const char* element, const char* className) const;
    // A class selector whose whole text (element name, ".", class name)
    // outlives the arena and lies there as `joined`; no copy is made.
    const ClassSelector* createClassSelectorInPlace(std::string_view joined) const;
    // A new empty list in the arena, with room for three selectors.
    SelectorList* createSelectorList() const;

    // Null when either argument is null. Otherwise the components of the
    // new selector are the leading list's elements followed by `last`,
    // copied to lie right after it in this arena (the list may lie
    // elsewhere and is left as it was).
    const ContextualSelector* createContextualSelector(SelectorList* leading, const Selector* last) const;

    // With both lists present, the rule takes a copy of the pointers of
    // both (CssRule::make), and both lists are left as they were. If either
    // is null, the rule has two empty lists.
    const CssRule* createRule(SelectorList* selectors, DeclarationList* declarations) const;
    // The same with declarations this factory made, in this order: when
    // each lies right after the one before and the rule right after the
    // last (nothing else was made in the arena between them) the rule views
    // them as one run, else it takes a copy of their pointers (CssRule::make).
    // Null selectors give the empty rule.
    const CssRule* createRule(SelectorList* selectors, Span<const Declaration* const> declarations) const;

  private:
    Arena& arena_;
    Arena& valueTexts_;
};

}  // namespace cssfilter
