// The export's own text formatter: the few conversions the rule writer
// prints, with the bytes and the 1,024-byte output limit of wsprintfA, but
// without a call into user32 for every declaration.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace cssfilter {

// The most a formatted text takes, its NUL included (wsprintfA's limit):
// at most 1,023 characters are stored, the rest is dropped.
constexpr std::size_t kFormatLimit = 1024;

// A format text that formatText can print: literal characters, "%%", and the
// conversions %s %d %i %u %x %X, each without flags, width, precision or size.
// Anything else (a trailing "%" too) is refused: a constexpr pattern fails to
// compile, one made at run time throws std::invalid_argument.
class FormatPattern {
  public:
    // At most this many conversions in one pattern.
    static constexpr std::size_t maxArguments = 32;

    constexpr FormatPattern(const char* text) : text_(text), shape_(shapeOf(text)) {}

    constexpr const char* text() const { return text_; }
    // How many arguments the conversions take.
    constexpr std::size_t arguments() const { return shape_.count; }
    // Bit i is set when argument i is a %s text.
    constexpr std::uint32_t textArguments() const { return shape_.texts; }

  private:
    struct Shape {
        std::size_t count = 0;
        std::uint32_t texts = 0;
    };

    static constexpr Shape shapeOf(const char* text) {
        if (text == nullptr) throw std::invalid_argument("no format text");
        Shape shape;
        for (const char* at = text; *at != 0; ++at) {
            if (*at != '%') continue;
            const char type = *++at;
            if (type == '%') continue;
            if (type != 's' && type != 'd' && type != 'i' && type != 'u' && type != 'x' && type != 'X')
                throw std::invalid_argument("a conversion the export formatter does not print");
            if (shape.count == maxArguments) throw std::invalid_argument("too many conversions");
            if (type == 's') shape.texts |= std::uint32_t{1} << shape.count;
            ++shape.count;
        }
        return shape;
    }

    const char* text_;
    Shape shape_;
};

// One argument: a C string for %s (null prints "(null)"), or 32 bits for a
// number conversion (%d and %i read them as signed, %u %x %X as unsigned).
// Other types do not convert, so a 64-bit or floating value cannot slip in.
class FormatArgument {
  public:
    FormatArgument(const char* text) : text_(text), isText_(true) {}
    FormatArgument(std::int32_t number) : number_(static_cast<std::uint32_t>(number)) {}
    FormatArgument(std::uint32_t number) : number_(number) {}

    bool isText() const { return isText_; }
    const char* text() const { return text_; }
    std::uint32_t number() const { return number_; }

  private:
    const char* text_ = nullptr;
    std::uint32_t number_ = 0;
    bool isText_ = false;
};

// Writes what wsprintfA(out, pattern, ...) writes at `out`, which has room
// for kFormatLimit bytes: the text, cut after 1,023 characters, and a NUL.
// Returns the number of characters stored (NUL not counted). Throws
// std::invalid_argument, with nothing written, when the arguments do not
// match the conversions in number or kind.
int formatText(char* out, const FormatPattern& pattern, const FormatArgument* arguments, std::size_t count);

template <typename... Args>
int formatText(char* out, const FormatPattern& pattern, const Args&... args) {
    const std::array<FormatArgument, sizeof...(Args)> arguments{{FormatArgument(args)...}};
    return formatText(out, pattern, arguments.data(), arguments.size());
}

}  // namespace cssfilter
