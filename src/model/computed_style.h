// ComputedStyle: the cascaded result for one selector text, one value text per
// property id. Its entries and texts lie in an arena.
#pragma once

#include <cstddef>
#include <map>
#include <memory_resource>
#include <string_view>

#include "model/arena.h"
#include "model/declaration.h"

namespace cssfilter {

class ComputedStyle {
  public:
    // The name is borrowed and must outlive the style; entries go into `arena`.
    ComputedStyle(Arena& arena, std::string_view name) : arena_(arena), name_(name), properties_(&arena) {}
    ComputedStyle(const ComputedStyle&) = delete;
    ComputedStyle& operator=(const ComputedStyle&) = delete;

    // Sets the entry for the property to a copy of the text (insert or replace).
    void setValue(PropertyId propertyId, std::string_view text);
    // The same with the declaration's id and text; the text is borrowed (the
    // declaration must outlive the style, as a sheet's own declarations do).
    void setValue(const Declaration& declaration) {
        properties_[declaration.propertyId()] = declaration.valueText();
    }
    // A plain declaration: the entry's id and text, or id 0 and the empty
    // text when the property has no entry.
    Declaration getDeclaration(PropertyId propertyId) const;
    // The entry's text, or the empty text.
    std::string_view getValueText(PropertyId propertyId) const;
    std::size_t propertyCount() const { return properties_.size(); }

    std::string_view name() const { return name_; }
    // Entries in ascending property id order; each text is NUL-terminated.
    const std::pmr::map<PropertyId, std::string_view>& properties() const { return properties_; }

  private:
    Arena& arena_;
    std::string_view name_;
    std::pmr::map<PropertyId, std::string_view> properties_;
};

}  // namespace cssfilter
