// ModelFactory: the one stateless object through which declarations,
// selectors, selector lists and rules are created. Every creator returns a new
// object that the caller owns.
#pragma once

#include <memory>

#include "model/css_rule.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class ModelFactory {
  public:
    // The factory, constructed on first use.
    static const ModelFactory& instance();

    // Null for a null value text. Otherwise the text is copied, one enclosing
    // pair of quotes is stripped, and the class follows the id: 2 and 24 give a
    // ColorDeclaration, 30 a DisplayDeclaration, any other a plain Declaration.
    std::unique_ptr<Declaration> createDeclaration(PropertyId propertyId, const char* valueText) const;
    std::unique_ptr<DeclarationList> createDeclarationList() const;

    // A null name gives the empty name.
    std::unique_ptr<SimpleSelector> createSimpleSelector(const char* name) const;
    // Name: first immediately followed by second; a null part counts as empty.
    std::unique_ptr<SimpleSelector> createJoinedSelector(const char* first, const char* second) const;
    std::unique_ptr<UniversalSelector> createUniversalSelector() const;
    // A null text counts as empty.
    std::unique_ptr<ClassSelector> createClassSelector(const char* element, const char* className) const;
    std::unique_ptr<SelectorList> createSelectorList() const;

    // Null when either argument is null; both are then left untouched.
    // Otherwise the leading list's elements followed by `last` become the
    // components of the new selector, and both arguments are reset (the
    // leading list object is released).
    std::unique_ptr<ContextualSelector> createContextualSelector(std::unique_ptr<SelectorList>& leading,
                                                                 std::unique_ptr<Selector>& last) const;

    // With both lists present, the rule takes over their elements in order and
    // both arguments are reset. If either is null, the rule has two empty
    // lists and both arguments are left untouched.
    std::unique_ptr<CssRule> createRule(std::unique_ptr<SelectorList>& selectors,
                                        std::unique_ptr<DeclarationList>& declarations) const;

  private:
    ModelFactory() = default;
};

}  // namespace cssfilter
