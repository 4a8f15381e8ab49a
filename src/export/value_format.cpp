#include "export/value_format.h"

namespace cssfilter {

// 64-bit throughout, so the absolute value of any 32-bit input is exact.
std::string formatScaled(std::int32_t value, std::int32_t divisor) {
    std::string text;
    std::int64_t magnitude = value;
    if (magnitude < 0) {
        text += '-';
        magnitude = -magnitude;
    }
    const std::int64_t scale = divisor > 1 ? divisor : 1;
    text += std::to_string(magnitude / scale);
    const std::int64_t remainder = magnitude % scale;
    if (scale > 1 && remainder != 0) {
        text += '.';
        for (std::int64_t digit = scale / 10; digit > remainder; digit /= 10) text += '0';
        text += std::to_string(remainder);
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

std::string pointsText(std::int32_t twips) {
    return formatScaled(static_cast<std::int32_t>(static_cast<std::int64_t>(twips) * 5), 100) + "pt";
}

std::string colorText(std::uint32_t color) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned byte = (color >> shift) & 0xFF;
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace cssfilter
