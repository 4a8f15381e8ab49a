#include "model/css_rule.h"

#include <utility>

namespace cssfilter {

CssRule::CssRule(SelectorList selectors, DeclarationList declarations)
    : selectors_(std::move(selectors)), declarations_(std::move(declarations)) {}

CssRule::~CssRule() = default;

bool CssRule::matches(const Selector* query) const {
    if (query == nullptr) return false;
    for (const Selector* selector : selectors_) {
        if (selector != nullptr && selector->matches(query)) return true;
    }
    return false;
}

}  // namespace cssfilter
