#include "export/text_format.h"

#include <cstring>

namespace cssfilter {

namespace {

// Appends to the caller's kFormatLimit bytes, dropping what does not fit
// before the NUL.
class LimitedText {
  public:
    explicit LimitedText(char* to) : start_(to), at_(to), last_(to + kFormatLimit - 1) {}

    void put(const char* text, std::size_t count) {
        const auto room = static_cast<std::size_t>(last_ - at_);
        if (count > room) count = room;
        std::memcpy(at_, text, count);
        at_ += count;
    }
    int finish() {
        *at_ = 0;
        return static_cast<int>(at_ - start_);
    }

  private:
    char* start_;
    char* at_;
    char* last_;  // where the NUL goes when the text is full
};

// The digits of `value` in `base`, most significant first, after an
// optional minus sign.
void putNumber(LimitedText& out, std::uint32_t value, bool negative, unsigned base, const char* digits) {
    char text[12];
    char* first = text + sizeof text;
    do {
        *--first = digits[value % base];
        value /= base;
    } while (value != 0);
    if (negative) *--first = '-';
    out.put(first, static_cast<std::size_t>(text + sizeof text - first));
}

void putArgument(LimitedText& out, char type, const FormatArgument& argument) {
    const std::uint32_t bits = argument.number();
    switch (type) {
        case 's': {
            const char* text = argument.text() != nullptr ? argument.text() : "(null)";
            out.put(text, std::strlen(text));
            break;
        }
        case 'd':
        case 'i': {
            // The magnitude in unsigned arithmetic, so INT32_MIN needs no
            // positive counterpart.
            const bool negative = (bits & 0x80000000u) != 0;
            putNumber(out, negative ? 0u - bits : bits, negative, 10, "0123456789");
            break;
        }
        case 'u':
            putNumber(out, bits, false, 10, "0123456789");
            break;
        case 'x':
            putNumber(out, bits, false, 16, "0123456789abcdef");
            break;
        default:  // 'X', the only conversion left after the pattern's check
            putNumber(out, bits, false, 16, "0123456789ABCDEF");
            break;
    }
}

}  // namespace

int formatText(char* out, const FormatPattern& pattern, const FormatArgument* arguments, std::size_t count) {
    if (count != pattern.arguments()) throw std::invalid_argument("wrong number of format arguments");
    std::uint32_t texts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (arguments[i].isText()) texts |= std::uint32_t{1} << i;
    }
    if (texts != pattern.textArguments()) throw std::invalid_argument("format argument of the wrong kind");

    LimitedText text(out);
    const FormatArgument* next = arguments;
    for (const char* at = pattern.text(); *at != 0;) {
        if (*at != '%') {
            const char* end = std::strchr(at, '%');
            const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
            text.put(at, length);
            at += length;
            continue;
        }
        const char type = at[1];
        at += 2;
        if (type == '%') {
            text.put("%", 1);
        } else {
            putArgument(text, type, *next++);
        }
    }
    return text.finish();
}

}  // namespace cssfilter
