// CssRule: a list of selectors joined with a list of declarations, both owned.
#pragma once

#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class CssRule {
  public:
    CssRule(SelectorList selectors, DeclarationList declarations);
    CssRule(const CssRule&) = delete;
    CssRule& operator=(const CssRule&) = delete;
    // Destroys the declarations (last to first), then the selectors.
    ~CssRule();

    // True when any non-null selector matches the query; false for a null query.
    bool matches(const Selector* query) const;

    const SelectorList& selectors() const { return selectors_; }
    const DeclarationList& declarations() const { return declarations_; }

  private:
    // Declared in this order so that the declarations are destroyed first.
    SelectorList selectors_;
    DeclarationList declarations_;
};

}  // namespace cssfilter
