/*
 * Turns integer measurements and colours into CSS value texts. Lengths go through formatScaled,
 * which prints the quotient and the fraction separately with appendDecimal.
 */
#include "export/value_format.h"

namespace cssfilter {

namespace {

void appendDecimal(ValueText& text, std::uint64_t value) {
    char digits[20];
    std::size_t count = 0;
    // Runs at least once, so zero prints as 0.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count != 0) text.append(digits[--count]);
}

}  // namespace

// 64-bit throughout, so the absolute value of any 32-bit input is exact.
ValueText formatScaled(std::int32_t value, std::int32_t divisor) {
    ValueText text;
    std::int64_t magnitude = value;
    if (magnitude < 0) {
        text.append('-');
        magnitude = -magnitude;
    }
    const std::int64_t scale = divisor > 1 ? divisor : 1;
    appendDecimal(text, static_cast<std::uint64_t>(magnitude / scale));
    const std::int64_t remainder = magnitude % scale;
    if (scale > 1 && remainder != 0) {
        text.append('.');
        // Puts back the leading zeros that the remainder loses as a number: 5 of 100 gives .05,
        // while 50 gives .50, trimmed to .5 below.
        for (std::int64_t digit = scale / 10; digit > remainder; digit /= 10) text.append('0');
        appendDecimal(text, static_cast<std::uint64_t>(remainder));
        while (text.back() == '0') text.dropLast();
    }
    return text;
}

ValueText pointsText(std::int32_t twips) {
    // A twip is a twentieth of a point, so twips x 5 counts hundredths: 250 becomes 1250, printed
    // as 12.5pt.
    ValueText text = formatScaled(static_cast<std::int32_t>(static_cast<std::int64_t>(twips) * 5), 100);
    text.append("pt");
    return text;
}

ValueText colorText(std::uint32_t color) {
    static const char digits[] = "0123456789abcdef";
    ValueText text;
    text.append('#');
    // Red is the lowest byte, so 0x000080FF prints as #ff8000; the top byte is ignored.
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned byte = (color >> shift) & 0xFF;
        text.append(digits[byte >> 4]);
        text.append(digits[byte & 0xF]);
    }
    return text;
}

}  // namespace cssfilter
