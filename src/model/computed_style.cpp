/*
 * Keeps one text per property id; replacing an entry swaps the view, and the old copy's bytes stay
 * in the arena.
 */
#include "model/computed_style.h"

namespace cssfilter {

void ComputedStyle::setValue(PropertyId propertyId, std::string_view text) {
    // Copied first, so a failed copy leaves the entry untouched.
    const std::string_view copy = arena_.copyText(text);
    properties_[propertyId] = copy;
}

Declaration ComputedStyle::getDeclaration(PropertyId propertyId) const {
    const auto entry = properties_.find(propertyId);
    if (entry == properties_.end()) return Declaration(0, "", Declaration::Kind::Plain);
    return Declaration(entry->first, entry->second, Declaration::Kind::Plain);
}

std::string_view ComputedStyle::getValueText(PropertyId propertyId) const {
    return getDeclaration(propertyId).valueText();
}

}  // namespace cssfilter
