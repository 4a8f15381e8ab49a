// Colour names and the colour parser.
#include "vocab/colors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {
namespace {

struct FixedColor {
    std::string_view name;
    const char* text;
};

constexpr FixedColor kFixedColors[] = {
    {"black", "#000000"},  {"green", "#008000"},   {"silver", "#c0c0c0"}, {"lime", "#00ff00"},
    {"gray", "#808080"},   {"grey", "#808080"},    {"olive", "#808000"},  {"white", "#ffffff"},
    {"yellow", "#ffff00"}, {"maroon", "#800000"},  {"navy", "#000080"},   {"red", "#ff0000"},
    {"blue", "#0000ff"},   {"purple", "#800080"},  {"teal", "#008080"},   {"fuchsia", "#ff00ff"},
    {"aqua", "#00ffff"},   {"crimson", "#dc143c"}, {"indigo", "#4b0082"},
};

struct SystemColor {
    std::string_view name;
    int index;
};

// Only these names: the gray-text colour is "greytext", and the button-shadow
// and inactive-caption-text colours have no name.
constexpr SystemColor kSystemColors[] = {
    {"activeborder", COLOR_ACTIVEBORDER},
    {"activecaption", COLOR_ACTIVECAPTION},
    {"appworkspace", COLOR_APPWORKSPACE},
    {"background", COLOR_BACKGROUND},
    {"buttonface", COLOR_BTNFACE},
    {"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {"buttontext", COLOR_BTNTEXT},
    {"captiontext", COLOR_CAPTIONTEXT},
    {"greytext", COLOR_GRAYTEXT},
    {"highlight", COLOR_HIGHLIGHT},
    {"highlighttext", COLOR_HIGHLIGHTTEXT},
    {"inactiveborder", COLOR_INACTIVEBORDER},
    {"inactivecaption", COLOR_INACTIVECAPTION},
    {"infobackground", COLOR_INFOBK},
    {"infotext", COLOR_INFOTEXT},
    {"menu", COLOR_MENU},
    {"menutext", COLOR_MENUTEXT},
    {"scrollbar", COLOR_SCROLLBAR},
    {"threeddarkshadow", COLOR_3DDKSHADOW},
    {"threedface", COLOR_BTNFACE},
    {"threedhighlight", COLOR_BTNHIGHLIGHT},
    {"threedlightshadow", COLOR_3DLIGHT},
    {"threedshadow", COLOR_BTNSHADOW},
    {"window", COLOR_WINDOW},
    {"windowframe", COLOR_WINDOWFRAME},
    {"windowtext", COLOR_WINDOWTEXT},
};

static_assert(std::size(kFixedColors) + std::size(kSystemColors) == ColorNameTable::kSize);

constexpr std::size_t longestName() {
    std::size_t longest = 0;
    for (const auto& c : kFixedColors) longest = std::max(longest, c.name.size());
    for (const auto& c : kSystemColors) longest = std::max(longest, c.name.size());
    return longest;
}
constexpr std::size_t kLongestName = longestName();

// The table is built while the library loads, so the system colours are the
// ones in effect at that moment.
[[maybe_unused]] const ColorNameTable& kLoadTimeTable = ColorNameTable::instance();

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the six characters after "#" as a base-16 number the way strtol
// does (leading blanks, a sign, a 0x prefix; stops at the first non-digit;
// nothing read is 0), without consulting the locale. N is 0xRRGGBB.
std::int32_t sixDigitColor(std::string_view digits) {
    std::size_t p = 0;
    const std::size_t n = digits.size();
    while (p < n && isSpace(digits[p])) ++p;
    bool negative = false;
    if (p < n && (digits[p] == '+' || digits[p] == '-')) negative = digits[p++] == '-';
    if (p + 2 < n && digits[p] == '0' && (digits[p + 1] == 'x' || digits[p + 1] == 'X') &&
        hexDigit(digits[p + 2]) >= 0) {
        p += 2;
    }
    std::uint32_t number = 0;
    for (; p < n && hexDigit(digits[p]) >= 0; ++p)
        number = number * 16 + static_cast<std::uint32_t>(hexDigit(digits[p]));
    if (negative) number = 0u - number;  // the bits of the negative long
    const std::uint32_t red = (number >> 16) & 0xFF, green = (number >> 8) & 0xFF, blue = number & 0xFF;
    return static_cast<std::int32_t>(red | green << 8 | blue << 16);
}

// "#rrggbb" and "#rgb" (each digit doubled); any other length is -1.
std::int32_t hashColor(std::string_view text) {
    if (text.size() == 7) return sixDigitColor(text.substr(1));
    if (text.size() == 4) {
        const char doubled[6] = {text[1], text[1], text[2], text[2], text[3], text[3]};
        return sixDigitColor(std::string_view(doubled, 6));
    }
    return -1;
}

// A component's integer part is capped here: from 1000 on, a component
// clamps to 255 as an integer and as a percentage alike, so the cap changes
// no result, and with nine fraction digits the x 255 step stays far inside
// 64 bits.
constexpr std::uint64_t kIntegerCap = 1000000;
constexpr int kMaxFractionDigits = 9;

// Reads "r,g,b" after "rgb(": integers, or percentages once the first
// component has a "%" or a fraction. Returns the colour value, or -1 when the
// text stops early or holds anything else where a component belongs.
std::int32_t rgbColor(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t p = 4;
    bool percent = false;
    std::uint32_t component[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        std::uint64_t accumulator = 0;
        std::uint64_t divisor = 100;
        while (p < n && isSpace(text[p])) ++p;
        if (p == n || !isDigit(text[p])) return -1;
        for (; p < n && isDigit(text[p]); ++p) {
            accumulator = std::min(accumulator * 10 + static_cast<std::uint64_t>(text[p] - '0'), kIntegerCap);
        }
        if (p == n) return -1;
        if (text[p] == '.') {
            if (k == 0) {
                percent = true;
            } else if (!percent) {
                return -1;
            }
            ++p;
            if (p == n || !isDigit(text[p])) return -1;
            for (int digits = 0; p < n && isDigit(text[p]); ++p, ++digits) {
                if (digits < kMaxFractionDigits) {
                    accumulator = accumulator * 10 + static_cast<std::uint64_t>(text[p] - '0');
                    divisor *= 10;
                }
            }
            if (p == n) return -1;
        }
        if (text[p] == '%') {
            if (k == 0) {
                percent = true;
            } else if (!percent) {
                return -1;
            }
            ++p;
        }
        if (percent) accumulator = (accumulator * 255 + divisor / 2) / divisor;
        component[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(accumulator, 255));
        if (k == 2) break;
        while (p < n && isSpace(text[p])) ++p;
        if (p == n || text[p] != ',') return -1;
        ++p;
    }
    return static_cast<std::int32_t>(component[0] | component[1] << 8 | component[2] << 16);
}

}  // namespace

ColorNameTable::ColorNameTable() : entries_{} {
    std::size_t i = 0;
    for (const auto& c : kFixedColors) {
        entries_[i].name = c.name;
        std::memcpy(entries_[i].text, c.text, sizeof entries_[i].text);
        ++i;
    }
    for (const auto& c : kSystemColors) {
        entries_[i].name = c.name;
        const std::string text = systemColorText(c.index);
        std::memcpy(entries_[i].text, text.c_str(), sizeof entries_[i].text);
        ++i;
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

const ColorNameTable& ColorNameTable::instance() {
    static const ColorNameTable table;
    return table;
}

const char* ColorNameTable::find(std::string_view name) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const Entry& e, std::string_view key) { return e.name < key; });
    if (it == entries_.end() || it->name != name) return nullptr;
    return it->text;
}

std::string systemColorText(int index) {
    const DWORD color = GetSysColor(index);
    static const char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned byte = (color >> shift) & 0xFF;
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

// Steps, in order: "#" forms, then a colour name (letter case folded), then
// "rgb(" in any letter case. Returns -1 for anything else; never throws.
std::int32_t parseColor(std::string_view text) {
    if (!text.empty() && text[0] == '#') return hashColor(text);
    if (text.size() <= kLongestName) {
        char folded[kLongestName];
        for (std::size_t i = 0; i < text.size(); ++i) folded[i] = asciiLower(text[i]);
        if (const char* colorText = ColorNameTable::instance().find(std::string_view(folded, text.size()))) {
            return hashColor(colorText);
        }
    }
    if (text.size() < 4) return -1;
    if (asciiLower(text[0]) != 'r' || asciiLower(text[1]) != 'g' || asciiLower(text[2]) != 'b' ||
        text[3] != '(') {
        return -1;
    }
    return rgbColor(text);
}

std::int32_t parseColor(const char* text) {
    if (text == nullptr) return -1;
    return parseColor(std::string_view(text));
}

}  // namespace cssfilter
