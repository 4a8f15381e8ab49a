#include "export/text_format.h"

namespace cssfilter {

namespace {

// Appends to the caller's kFormatLimit bytes; what does not fit before the
// NUL is dropped.
class LimitedText {
  public:
    explicit LimitedText(char* to) : start_(to), at_(to), last_(to + kFormatLimit - 1) {}

    // Copies up to the NUL, as far as there is room. Byte loops rather than
    // library calls: the texts are a few dozen characters. The loops run on
    // locals (a store through char* could alias the members and have them
    // reloaded for every byte), and four bytes share one check for room.
    void copy(const char* text) {
        char* at = at_;
        char* const last = last_;
        for (; last - at >= 4; at += 4, text += 4) {
            // Each byte is stored before it is tested, so a NUL lands only
            // where the text ends.
            for (std::size_t i = 0; i < 4; ++i) {
                if ((at[i] = text[i]) == 0) {
                    at_ = at + i;
                    return;
                }
            }
        }
        for (char c = *text; c != 0 && at != last; c = *++text) *at++ = c;
        at_ = at;
    }
    void put(const char* text, std::size_t count) {
        char* at = at_;
        const auto room = static_cast<std::size_t>(last_ - at);
        if (count > room) count = room;
        for (const char* end = text + count; text != end;) *at++ = *text++;
        at_ = at;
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
        case 's':
            out.copy(argument.text() != nullptr ? argument.text() : "(null)");
            break;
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
    for (const FormatPattern::Piece& piece : pattern) {
        text.put(pattern.text() + piece.offset, piece.length);
        if (piece.directive == '%') {
            text.put("%", 1);
        } else if (piece.directive != 0) {
            putArgument(text, piece.directive, *next++);
        }
    }
    return text.finish();
}

}  // namespace cssfilter
