// The record fields that export writes as CSS and import reads back into
// the same field, and which of them a converted style states: what a round
// trip through both directions can compare.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cssfilter {

// How a field's bytes read: a signed or unsigned number, a word of flags or
// a colour, or a NUL-padded ANSI text.
enum class FieldForm { signedNumber, unsignedNumber, bits, text };

struct CarriedField {
    const char* name;
    std::size_t offset;  // in the fixed part
    std::size_t width;   // bytes
    FieldForm form;
    std::uint32_t charBit;  // the charMask bit a character style states it with; 0 for paragraph fields
};

// The carried fields, paragraph fields first, each once; for range-for.
struct CarriedFields {
    const CarriedField* first;
    const CarriedField* last;
    const CarriedField* begin() const { return first; }
    const CarriedField* end() const { return last; }
};
CarriedFields carriedFields();

// Whether a style states `field`, given its fixed part before and after base
// reduction: a character style states a character field only with its
// charMask bit; no list, the automatic text colour, no background and a
// background equal to the text colour are not written; and a field that
// reduction reset is inherited, not written. Reads only the two fixed parts.
bool statesField(const std::uint8_t* unreduced, const std::uint8_t* reduced, const CarriedField& field);

}  // namespace cssfilter
