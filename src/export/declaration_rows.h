// The conversion of one reduced style record into CSS declarations: twenty
// rows, each stating one attribute, in a fixed order.
#pragma once

#include <cstdint>

#include "export/base_reduction.h"
#include "model/declaration.h"
#include "model/model_factory.h"

namespace cssfilter {

// The fixed part of the record after base reduction, the same fixed part as
// it was before reduction (both 274 bytes), and what reduction found
// inherited. Reduction decides which attributes are stated; values that a
// stated attribute depends on (border width, bullet, first indent, and the
// text colour the background is compared with) come from before reduction.
struct ConversionInput {
    const std::uint8_t* reduced;
    const std::uint8_t* unreduced;
    ReductionResult inherited;
};

// The most declarations the twenty rows make for one record: four border
// rows and the list row make two each.
constexpr std::size_t kMostDeclarations = 25;

// Appends the record's declarations, made by `factory`, to `out` in row
// order; a row whose condition does not hold adds nothing. Never fails on
// odd field values (the factory's arena may throw std::bad_alloc).
void appendDeclarations(const ConversionInput& input, const ModelFactory& factory, DeclarationList& out);

}  // namespace cssfilter
