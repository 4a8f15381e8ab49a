// Lengths: splitting a value text into a number and a unit, converting
// absolute units to twips (1/1440 inch), and the font-size keywords.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cssfilter {

enum class UnitCode : std::uint8_t {
    None = 0,         // no unit, or one that is not recognised
    Pt = 1,           // point, 1/72 inch
    Px = 2,           // pixel, fixed at 96 per inch
    Em = 3,           // relative to the font size
    Cm = 4,           // centimetre
    Mm = 5,           // millimetre
    Pc = 6,           // pica, 12 points
    In = 7,           // inch
    Percent = 8,      // "%"
    SizeKeyword = 9,  // one of the absolute font-size keywords
};

struct LengthValue {
    double value = 0;  // 0 for None without a number and for SizeKeyword
    UnitCode unit = UnitCode::None;
    std::string keyword;  // SizeKeyword only: the text as written
};

// The absolute font-size keywords; a keyword's step is its position minus 3.
inline constexpr std::array<std::string_view, 7> FontSizeKeywords = {
    "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
};

// Reads a value text as a number and a unit ("2em", "-1.5mm", "50%") or as a
// font-size keyword in any letter case. Anything else, including a number
// with no unit after it, gives value 0 and UnitCode::None. Null reads as "".
LengthValue parseLength(const char* text);
LengthValue parseLength(std::string_view text);

// Twips for a value in an absolute unit, truncated toward zero; SizeKeyword
// gives pow(1.2, value) x -220; Em, Percent and None give 0. Results beyond
// the 64-bit range saturate; NaN gives 0.
std::int64_t toTwips(double value, UnitCode unit);
inline std::int64_t toTwips(const LengthValue& length) {
    return toTwips(length.value, length.unit);
}

// The step (-3 to +3) of a font-size keyword, compared case-sensitively;
// 0 for null, empty or any other text.
std::int16_t fontSizeStep(const char* text);
std::int16_t fontSizeStep(std::string_view text);

}  // namespace cssfilter
