// ComputedStyle: the cascaded result for one selector text, one value text per
// property id.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "model/declaration.h"

namespace cssfilter {

class ComputedStyle {
  public:
    explicit ComputedStyle(std::string name);

    // Sets the entry for the property to a copy of the text (insert or replace).
    void setValue(PropertyId propertyId, std::string_view text);
    // A new plain declaration: the entry's id and text, or id 0 and the empty
    // text when the property has no entry.
    std::unique_ptr<Declaration> getDeclaration(PropertyId propertyId) const;
    // A copy of the entry's text, or the empty text.
    std::string getValueText(PropertyId propertyId) const;
    std::size_t propertyCount() const { return properties_.size(); }

    const std::string& name() const { return name_; }
    // Entries in ascending property id order.
    const std::map<PropertyId, std::string>& properties() const { return properties_; }

  private:
    std::string name_;
    std::map<PropertyId, std::string> properties_;
};

}  // namespace cssfilter
