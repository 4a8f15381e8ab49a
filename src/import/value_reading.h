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

// How an em number becomes an integer. The order of the truncation and the
// scaling by 100 is the property's: 1.5em gives 100, 150 or 1.
enum class EmScaling { truncateThenHundredfold, hundredfoldThenTruncate, truncateOnly };

// A length as the number a conversion writes: twips for an absolute unit, a
// truncated number for em (scaled as `em` says) and for a percentage, and
// nothing for any other unit.
struct LengthNumber {
    enum Kind { none, twips, relative } kind = none;
    std::int64_t number = 0;
};

inline LengthNumber lengthNumber(const LengthValue& length, EmScaling em) {
    if (isAbsoluteUnit(length.unit)) return {LengthNumber::twips, toTwips(length)};
    if (length.unit == UnitCode::Percent) return {LengthNumber::relative, truncateToInteger(length.value)};
    if (length.unit != UnitCode::Em) return {};
    switch (em) {
        case EmScaling::truncateThenHundredfold:
            return {LengthNumber::relative,
                    truncateToInteger(static_cast<double>(truncateToInteger(length.value)) * 100)};
        case EmScaling::hundredfoldThenTruncate:
            return {LengthNumber::relative, truncateToInteger(length.value * 100)};
        case EmScaling::truncateOnly:
            break;
    }
    return {LengthNumber::relative, truncateToInteger(length.value)};
}

// -value, wrapping instead of overflowing for the most negative value.
constexpr std::int64_t negated(std::int64_t value) {
    return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
}

}  // namespace cssfilter
