// wsprintfA: the Windows text formatter, integer and text conversions only.
//
// A conversion is %[-][0][#][width][.precision][h|l]type with type one of
// d i u x X c s %. Integer arguments are 32 bits wide, with or without l
// (long is 32 bits on Windows) and also with h, which does not shorten them.
// Precision gives at most that many characters of %s and at least that many
// digits of a number. # puts 0x (0X) before a hexadecimal number, 0 too. A null %s
// prints "(null)". An unknown type prints the type character itself.
// The output is at most 1023 characters and a NUL (Windows' 1024-byte limit);
// a right-aligned field that does not fit gives up padding before its value.
#include <cstdarg>
#include <cstring>

#include "platform/win32.h"

namespace {

constexpr std::size_t kOutputLimit = 1024;

// Appends to a fixed buffer, dropping what does not fit before the NUL.
class Output {
  public:
    explicit Output(char* to) : to_(to), at_(to), last_(to + kOutputLimit - 1) {}
    void put(char c) {
        if (at_ != last_) *at_++ = c;
    }
    void put(const char* text, std::size_t count) {
        count = fitting(count);
        std::memcpy(at_, text, count);
        at_ += count;
    }
    void repeat(char c, std::size_t count) {
        for (count = fitting(count); count != 0; --count) *at_++ = c;
    }
    // Copies the format's literal characters up to the next '%' or the NUL
    // and returns where it stopped; what does not fit is skipped.
    const char* putLiteral(const char* at) {
        for (; *at != 0 && *at != '%'; ++at) put(*at);
        return at;
    }
    std::size_t room() const { return static_cast<std::size_t>(last_ - at_); }
    int finish() {
        *at_ = 0;
        return static_cast<int>(at_ - to_);
    }

  private:
    std::size_t fitting(std::size_t count) const { return count < room() ? count : room(); }

    char* to_;
    char* at_;
    char* last_;  // where the NUL goes when the output is full
};

struct Spec {
    bool left = false;
    bool zeroPad = false;
    bool alternate = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

// Reads a run of decimal digits, saturating well below any overflow.
std::size_t readCount(const char*& at) {
    std::size_t value = 0;
    while (*at >= '0' && *at <= '9') {
        if (value < kOutputLimit) value = value * 10 + static_cast<std::size_t>(*at - '0');
        ++at;
    }
    return value;
}

void pad(Output& out, const Spec& spec, const char* prefix, const char* body, std::size_t bodyLength,
         std::size_t zeros) {
    std::size_t prefixLength = std::strlen(prefix);
    std::size_t total = prefixLength + zeros + bodyLength;
    std::size_t fill = spec.width > total ? spec.width - total : 0;
    // A right-aligned field wider than the room left loses padding first, so
    // its value still ends the output.
    if (!spec.left) {
        const std::size_t room = out.room();
        const std::size_t fits = room > total ? room - total : 0;
        if (fill > fits) fill = fits;
    }
    if (!spec.left && !spec.zeroPad) out.repeat(' ', fill);
    out.put(prefix, prefixLength);
    if (!spec.left && spec.zeroPad) out.repeat('0', fill);
    out.repeat('0', zeros);
    out.put(body, bodyLength);
    if (spec.left) out.repeat(' ', fill);
}

void number(Output& out, const Spec& spec, DWORD magnitude, bool negative, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    std::size_t length = 0;
    do {
        text[sizeof text - 1 - length++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    const char* prefix = negative ? "-" : "";
    if (spec.alternate && base == 16) prefix = upper ? "0X" : "0x";
    std::size_t zeros = spec.hasPrecision && spec.precision > length ? spec.precision - length : 0;
    pad(out, spec, prefix, text + sizeof text - length, length, zeros);
}

// Reads the flags, width, precision and size letter of one conversion,
// leaving `at` on its type character.
Spec readSpec(const char*& at) {
    Spec spec;
    for (;; ++at) {
        if (*at == '-')
            spec.left = true;
        else if (*at == '0')
            spec.zeroPad = true;
        else if (*at == '#')
            spec.alternate = true;
        else
            break;
    }
    spec.width = readCount(at);
    if (*at == '.') {
        ++at;
        spec.hasPrecision = true;
        spec.precision = readCount(at);
    }
    if (*at == 'h' || *at == 'l') ++at;  // sizes: every integer is 32 bits
    return spec;
}

// Prints one conversion of `type`, taking its argument from `args` (passed
// by pointer so that the caller goes on with the next argument).
void convert(Output& result, const Spec& spec, char type, va_list* args) {
    switch (type) {
        case 'd':
        case 'i': {
            const int value = va_arg(*args, int);
            DWORD magnitude = value < 0 ? DWORD{0} - static_cast<DWORD>(value) : static_cast<DWORD>(value);
            number(result, spec, magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const DWORD value = va_arg(*args, unsigned int);
            number(result, spec, value, false, type == 'u' ? 10 : 16, type == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(*args, int));
            Spec plain = spec;
            plain.zeroPad = false;
            pad(result, plain, "", &c, 1, 0);
            break;
        }
        case 's': {
            const char* text = va_arg(*args, const char*);
            if (text == nullptr) text = "(null)";
            const std::size_t length = spec.hasPrecision ? strnlen(text, spec.precision) : std::strlen(text);
            if (spec.width <= length) {  // nothing to pad
                result.put(text, length);
                break;
            }
            Spec plain = spec;
            plain.zeroPad = false;
            pad(result, plain, "", text, length, 0);
            break;
        }
        default:  // "%%" and unknown types print the character
            result.put(type);
            break;
    }
}

}  // namespace

int wsprintfA(LPSTR out, LPCSTR format, ...) {
    if (out == nullptr) return 0;
    Output result(out);
    if (format == nullptr) return result.finish();
    va_list args;
    va_start(args, format);
    for (const char* at = format; *at != 0;) {
        if (*at != '%') {
            at = result.putLiteral(at);
            continue;
        }
        ++at;
        if (*at == 's') {  // the common plain %s: no flags, width or precision to read
            ++at;
            const char* text = va_arg(args, const char*);
            if (text == nullptr) text = "(null)";
            result.put(text, std::strlen(text));
            continue;
        }
        const Spec spec = readSpec(at);
        const char type = *at;
        if (type == 0) break;
        ++at;
        convert(result, spec, type, &args);
    }
    va_end(args);
    return result.finish();
}
