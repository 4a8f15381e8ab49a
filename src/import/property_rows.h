// The row of a conversion table that a property id selects, found with one
// load instead of a walk over the rows: the collectors ask it for every
// declaration of every style.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vocab/keywords.h"

namespace cssfilter {

// For rows that each name one property (`Row::property`), at most one row
// per property and fewer than 255 rows.
template <typename Row, std::size_t N>
class PropertyRows {
  public:
    static_assert(N < 255, "row numbers are stored in a byte");

    constexpr explicit PropertyRows(const Row (&rows)[N]) : rows_(rows) {
        for (std::size_t i = 0; i < N; ++i) {
            const PropertyId property = rows[i].property;
            if (property < 1 || property > kPropertyCount ||
                rowPlusOne_[static_cast<std::size_t>(property)] != 0) {
                valid_ = false;
            } else {
                rowPlusOne_[static_cast<std::size_t>(property)] = static_cast<std::uint8_t>(i + 1);
            }
        }
    }

    // Every row names a known property, no property twice.
    constexpr bool valid() const { return valid_; }

    // The row of `property`; null for a property no row names, 0 and ids out
    // of range included.
    const Row* find(PropertyId property) const {
        if (property < 0 || property > kPropertyCount) return nullptr;
        const std::uint8_t row = rowPlusOne_[static_cast<std::size_t>(property)];
        return row == 0 ? nullptr : &rows_[row - 1];
    }

  private:
    const Row (&rows_)[N];
    std::array<std::uint8_t, kPropertyCount + 1> rowPlusOne_{};
    bool valid_ = true;
};

}  // namespace cssfilter
