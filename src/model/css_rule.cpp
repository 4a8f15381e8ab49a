/*
 * Tests a rule's selectors in order and stops at the first match, skipping null entries.
 */
#include "model/css_rule.h"

namespace cssfilter {

bool CssRule::matches(const Selector* query) const {
    if (query == nullptr) return false;
    for (const Selector* selector : selectors()) {
        if (selector != nullptr && selector->matches(query)) return true;
    }
    return false;
}

}  // namespace cssfilter
