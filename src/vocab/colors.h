// Colours: the table of colour names, the parser for colour texts, and the
// text form of a system colour.
//
// A colour value is a Windows colour value, 0x00BBGGRR (red in the low byte).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cssfilter {

// The 45 colour names (19 fixed colours, 26 system colours) with their
// seven-character texts "#rrggbb". Built once, while the library loads, with
// the system colours in effect then; read-only afterwards. Entries are kept
// ordered by byte-wise comparison of the (lower-case) names.
class ColorNameTable {
  public:
    static constexpr std::size_t kSize = 45;

    struct Entry {
        std::string_view name;  // lower-case name, static storage
        char text[8];           // "#rrggbb" and a NUL
    };

    // The process-wide table, built at load.
    static const ColorNameTable& instance();

    // The colour text of an exact, already lower-cased name, or null.
    const char* find(std::string_view name) const;

    std::size_t size() const { return entries_.size(); }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + entries_.size(); }

  private:
    ColorNameTable();
    std::array<Entry, kSize> entries_;
};

// Reads a colour text: "#rrggbb", "#rgb", a colour name or system colour name
// in any letter case, or "rgb(r,g,b" with integers or percentages. Returns
// the colour value 0x00BBGGRR, or -1 for null and for any text it does not
// accept. Never throws.
std::int32_t parseColor(const char* text);
std::int32_t parseColor(std::string_view text);

// "#rrggbb" (lower-case hex, red first) of GetSysColor(index).
std::string systemColorText(int index);

}  // namespace cssfilter
