#include "model/computed_style.h"

#include <utility>

#include "model/model_factory.h"

namespace cssfilter {

ComputedStyle::ComputedStyle(std::string name) : name_(std::move(name)) {}

void ComputedStyle::setValue(PropertyId propertyId, std::string_view text) {
    properties_[propertyId].assign(text.data(), text.size());
}

std::unique_ptr<Declaration> ComputedStyle::getDeclaration(PropertyId propertyId) const {
    std::unique_ptr<Declaration> declaration = ModelFactory::instance().createDeclaration(0, "");
    auto entry = properties_.find(propertyId);
    if (entry != properties_.end()) declaration->assign(entry->first, entry->second);
    return declaration;
}

std::string ComputedStyle::getValueText(PropertyId propertyId) const {
    return getDeclaration(propertyId)->valueText();
}

}  // namespace cssfilter
