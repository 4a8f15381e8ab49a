// Number and colour texts of the export's declarations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cssfilter {

// A value text built in place, so that making a declaration's value needs no
// heap: up to 31 characters, always NUL-terminated. Every text the rows build
// is far shorter (the longest number is "-21474836.48pt", 14 characters);
// a character beyond the capacity is dropped.
class ValueText {
  public:
    static constexpr std::size_t capacity = 31;

    ValueText() = default;
    explicit ValueText(const char* text) { append(text); }

    void append(char c) {
        if (size_ == capacity) return;
        text_[size_++] = c;
        text_[size_] = 0;
    }
    void append(const char* text) {
        while (*text != 0) append(*text++);
    }
    void dropLast() {
        if (size_ != 0) text_[--size_] = 0;
    }

    const char* c_str() const { return text_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char back() const { return size_ == 0 ? '\0' : text_[size_ - 1]; }

  private:
    char text_[capacity + 1] = {};
    std::size_t size_ = 0;
};

// value / divisor in decimal (divisor 1 or 100): a "-" for a negative value,
// the integer quotient, and for divisor 100 up to two fraction digits without
// trailing zeros ("12", "12.3", "12.05", "-0.05").
ValueText formatScaled(std::int32_t value, std::int32_t divisor);

// A length in twips as points: formatScaled(twips x 5, 100) + "pt".
ValueText pointsText(std::int32_t twips);

// "#rrggbb" (lower-case hex) from a colour value laid out 0x00BBGGRR.
ValueText colorText(std::uint32_t color);

}  // namespace cssfilter
