#include "model/css_rule.h"

#include <stdexcept>

namespace cssfilter {

CssRule::CssRule(Span<const Selector* const> selectors, RuleDeclarations declarations)
    : selectors_{nullptr},
      declarations_{nullptr},
      selectorCount_(static_cast<std::uint32_t>(selectors.size())) {
    if (selectorCount_ == 1) {
        selectors_.one = selectors[0];
    } else {
        selectors_.many = selectors.begin();
    }
    if (declarations.size() >= kRun) throw std::length_error("too many declarations in one rule");
    declarationWord_ = static_cast<std::uint32_t>(declarations.size());
    if (declarations.empty()) return;
    if (declarations.list() == nullptr) {
        declarations_.run = declarations.run();
        declarationWord_ |= kRun;
    } else {
        declarations_.list = declarations.list();
    }
}

RuleDeclarations CssRule::declarations() const {
    const std::size_t count = declarationWord_ & ~kRun;
    if (count == 0) return RuleDeclarations();
    if ((declarationWord_ & kRun) != 0) return RuleDeclarations(declarations_.run, count);
    return RuleDeclarations(Span<const Declaration* const>(declarations_.list, count));
}

bool CssRule::matches(const Selector* query) const {
    if (query == nullptr) return false;
    for (const Selector* selector : selectors()) {
        if (selector != nullptr && selector->matches(query)) return true;
    }
    return false;
}

}  // namespace cssfilter
