// Lengths and units: the value-text reader, the twips conversion and the
// font-size keyword steps.
#include "vocab/lengths.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "vocab/ascii_text.h"

namespace cssfilter {
namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isNumberByte(char c) {
    return isDigit(c) || c == '.';
}

struct UnitName {
    std::string_view text;
    UnitCode code;
};

constexpr UnitName kUnits[] = {
    {"pt", UnitCode::Pt}, {"px", UnitCode::Px}, {"cm", UnitCode::Cm}, {"mm", UnitCode::Mm},
    {"pc", UnitCode::Pc}, {"in", UnitCode::In}, {"em", UnitCode::Em}, {"%", UnitCode::Percent},
};

// Reads an optional "-", digits, and an optional "." with digits: the
// longest such prefix of `text`, as the C locale's strtod would, whatever
// locale the process has set. No digit at all gives 0.
double readDecimal(std::string_view text) {
    std::size_t p = 0;
    if (p < text.size() && text[p] == '-') ++p;
    const std::size_t integerStart = p;
    while (p < text.size() && isDigit(text[p])) ++p;
    const std::size_t integerEnd = p;
    std::size_t end = p;
    if (p < text.size() && text[p] == '.') {
        ++p;
        while (p < text.size() && isDigit(text[p])) ++p;
        if (p > integerEnd + 1) end = p;
    }
    if (end == integerStart) return 0;  // no digit before and none after the point
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large (an integer part beyond the double range) or too small (a
        // long run of zeros after the point): strtod gives HUGE_VAL or 0.
        bool large = false;
        for (std::size_t i = integerStart; i < integerEnd; ++i) large = large || text[i] != '0';
        const double magnitude = large ? HUGE_VAL : 0.0;
        return text[0] == '-' ? -magnitude : magnitude;
    }
    return value;
}

// Truncates toward zero; beyond the 64-bit range saturates, NaN gives 0.
std::int64_t truncateSaturating(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

// Splits the text into a number and a unit (see the header). Never fails;
// what it cannot read gives value 0 and UnitCode::None.
LengthValue parseLength(std::string_view text) {
    LengthValue result;
    std::size_t first = 0;
    while (first < text.size() && !isNumberByte(text[first])) ++first;
    if (first == text.size()) {
        for (std::string_view keyword : FontSizeKeywords) {
            if (equalsIgnoringAsciiCase(text, keyword)) {
                result.unit = UnitCode::SizeKeyword;
                result.keyword.assign(text.data(), text.size());
                break;
            }
        }
        return result;
    }
    std::size_t runEnd = first;
    while (runEnd < text.size() && isNumberByte(text[runEnd])) ++runEnd;
    if (runEnd == text.size()) return result;  // a bare number has no unit and is not kept
    const std::size_t numberStart = (first > 0 && text[first - 1] == '-') ? first - 1 : first;
    const std::string_view unit = text.substr(runEnd);
    for (const UnitName& u : kUnits) {
        if (equalsIgnoringAsciiCase(unit, u.text)) result.unit = u.code;
    }
    result.value = readDecimal(text.substr(numberStart, runEnd - numberStart));
    return result;
}

LengthValue parseLength(const char* text) {
    return parseLength(text == nullptr ? std::string_view() : std::string_view(text));
}

// Whole-number factor first, then the reciprocal, each step rounded to a
// double, so that 2.54cm, 25.4mm and 1in all give exactly 1440.
std::int64_t toTwips(double value, UnitCode unit) {
    switch (unit) {
        case UnitCode::Pt:
            return truncateSaturating(value * 20);
        case UnitCode::Px:
            return truncateSaturating(value * 1440 * (1.0 / 96));
        case UnitCode::Cm:
            return truncateSaturating(value * 144000 * (1.0 / 254));
        case UnitCode::Mm:
            return truncateSaturating(value * 14400 * (1.0 / 254));
        case UnitCode::Pc:
            return truncateSaturating(value * 240);
        case UnitCode::In:
            return truncateSaturating(value * 365760 * (1.0 / 254));
        case UnitCode::SizeKeyword:
            return truncateSaturating(std::pow(1.2, value) * -220);
        case UnitCode::None:
        case UnitCode::Em:
        case UnitCode::Percent:
            break;
    }
    return 0;
}

std::int16_t fontSizeStep(std::string_view text) {
    for (std::size_t i = 0; i < FontSizeKeywords.size(); ++i) {
        if (text == FontSizeKeywords[i]) return static_cast<std::int16_t>(static_cast<int>(i) - 3);
    }
    return 0;
}

std::int16_t fontSizeStep(const char* text) {
    return text == nullptr ? 0 : fontSizeStep(std::string_view(text));
}

}  // namespace cssfilter
