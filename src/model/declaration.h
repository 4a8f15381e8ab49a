// Declarations: a property id paired with its value text. Values are never
// held as typed objects; consumers interpret the text when they need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/owning_list.h"
#include "vocab/keywords.h"

namespace cssfilter {

class Declaration {
  public:
    Declaration(PropertyId propertyId, std::string valueText);
    virtual ~Declaration();

    // Same property id and byte-for-byte the same value text.
    virtual bool equals(const Declaration& other) const;
    // The value text equals `text` ignoring ASCII letter case (same length);
    // false for a null text.
    virtual bool valueEquals(const char* text) const;

    PropertyId propertyId() const { return propertyId_; }
    const std::string& valueText() const { return valueText_; }
    void assign(PropertyId propertyId, std::string_view valueText);

  private:
    PropertyId propertyId_;
    std::string valueText_;
};

// Made for "background-color" (2) and "color" (24); behaves like any declaration.
class ColorDeclaration final : public Declaration {
  public:
    using Declaration::Declaration;
};

// Made for "display" (30); behaves like any declaration.
class DisplayDeclaration final : public Declaration {
  public:
    using Declaration::Declaration;
};

// Removes one enclosing pair of quote characters (" or ', not necessarily the
// same one) in place. A text that does not both begin and end with a quote
// character, or is empty, is left unchanged; a lone quote becomes empty.
void stripQuotes(std::string& text);

// Owning list: destroys its declarations last to first.
using DeclarationList = OwningList<Declaration>;

// Borrowing list: the declarations belong to the rules of a style sheet.
using BorrowedDeclarationList = std::vector<const Declaration*>;

}  // namespace cssfilter
