// Small readers shared by the conversions: which units are absolute, and the
// integer steps applied to converted numbers.
#pragma once

#include <cstdint>

#include "vocab/lengths.h"

namespace cssfilter {

// pt, px, cm, mm, pc and in: the units that toTwips converts.
constexpr bool isAbsoluteUnit(UnitCode unit) {
    return unit == UnitCode::Pt || unit == UnitCode::Px || unit == UnitCode::Cm || unit == UnitCode::Mm ||
           unit == UnitCode::Pc || unit == UnitCode::In;
}

// Truncates toward zero; beyond the 64-bit range saturates, NaN gives 0.
std::int64_t truncateToInteger(double value);

// The low 16 / 32 bits of a converted number, as the record fields take them.
constexpr std::uint16_t low16(std::int64_t value) {
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value));
}
constexpr std::int32_t low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// -value, wrapping instead of overflowing for the most negative value.
constexpr std::int64_t negated(std::int64_t value) {
    return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
}

}  // namespace cssfilter
