// Number and colour texts of the export's declarations.
#pragma once

#include <cstdint>
#include <string>

namespace cssfilter {

// value / divisor in decimal (divisor 1 or 100): a "-" for a negative value,
// the integer quotient, and for divisor 100 up to two fraction digits without
// trailing zeros ("12", "12.3", "12.05", "-0.05").
std::string formatScaled(std::int32_t value, std::int32_t divisor);

// A length in twips as points: formatScaled(twips x 5, 100) + "pt".
std::string pointsText(std::int32_t twips);

// "#rrggbb" (lower-case hex) from a colour value laid out 0x00BBGGRR.
std::string colorText(std::uint32_t color);

}  // namespace cssfilter
