// Declarations: a property id paired with its value text. Values are never
// held as typed objects; consumers interpret the text when they need it.
// A declaration is a small record in its style sheet's arena; its text lies
// there too, or in the parsed text when that outlives the sheet.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "vocab/keywords.h"

namespace cssfilter {

class Declaration {
  public:
    // What the property id made of the declaration when it was created:
    // background-color (2) and color (24) give Color, display (30) Display.
    // Every kind behaves the same; the kind only records the distinction.
    enum class Kind : std::uint8_t { Plain, Color, Display };

    // `valueText` must outlive the declaration (the factory copies it into
    // the arena, or takes a text that outlives the arena); it is shorter
    // than 4 GB, and followed by a NUL unless made in place.
    Declaration(PropertyId propertyId, std::string_view valueText, Kind kind)
        : text_(valueText.data()),
          length_(static_cast<std::uint32_t>(valueText.size())),
          propertyId_(propertyId),
          kind_(kind) {}

    // Same property id and byte-for-byte the same value text.
    bool equals(const Declaration& other) const;
    // The value text equals `text` ignoring ASCII letter case (same length);
    // false for a null text.
    bool valueEquals(const char* text) const;

    PropertyId propertyId() const { return propertyId_; }
    Kind kind() const { return kind_; }
    std::string_view valueText() const { return std::string_view(text_, length_); }
    // The same text, NUL-terminated (not for a declaration made in place).
    const char* valueCString() const { return text_; }

  private:
    const char* text_;
    std::uint32_t length_;
    PropertyId propertyId_;
    Kind kind_;
};

// The text without one enclosing pair of quote characters (" or ', not
// necessarily the same one). A text that does not both begin and end with a
// quote character, or is empty, is returned whole; a lone quote gives the
// empty text.
std::string_view unquoted(std::string_view text);

// A list of declarations being gathered, in an arena; a rule takes its
// elements. The declarations belong to the arena, never to the list.
using DeclarationList = ArenaList<const Declaration*>;

// Borrowing list: the declarations belong to the rules of a style sheet.
using BorrowedDeclarationList = std::vector<const Declaration*>;

}  // namespace cssfilter
