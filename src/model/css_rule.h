// CssRule: a list of selectors joined with a list of declarations. A rule is
// a small record in its style sheet's arena; both lists are spans borrowed
// from the arena, in source order.
#pragma once

#include <cstdint>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class CssRule {
  public:
    CssRule(Span<const Selector* const> selectors, Span<const Declaration* const> declarations)
        : selectors_(selectors.begin()),
          declarations_(declarations.begin()),
          selectorCount_(static_cast<std::uint32_t>(selectors.size())),
          declarationCount_(static_cast<std::uint32_t>(declarations.size())) {}
    CssRule(const CssRule&) = delete;
    CssRule& operator=(const CssRule&) = delete;

    // True when any non-null selector matches the query; false for a null query.
    bool matches(const Selector* query) const;

    Span<const Selector* const> selectors() const { return {selectors_, selectorCount_}; }
    Span<const Declaration* const> declarations() const { return {declarations_, declarationCount_}; }

  private:
    // Two pointers and two counts, so that a rule takes four words.
    const Selector* const* selectors_;
    const Declaration* const* declarations_;
    std::uint32_t selectorCount_;
    std::uint32_t declarationCount_;
};

}  // namespace cssfilter
