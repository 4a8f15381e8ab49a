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
// compile, one made at run time throws std::invalid_argument. The text is
// split up front into pieces, so printing never searches it for directives.
class FormatPattern {
  public:
    // At most this many directives (conversions and "%%") in one pattern.
    static constexpr std::size_t maxDirectives = 16;

    // A run of literal text, then a directive: the conversion's type
    // character, '%', or '\0' after the last run.
    struct Piece {
        std::size_t offset = 0;
        std::size_t length = 0;
        char directive = 0;
    };

    constexpr FormatPattern(const char* text) : text_(text) {
        if (text == nullptr) throw std::invalid_argument("no format text");
        std::size_t start = 0;
        std::size_t at = 0;
        for (; text[at] != 0; ++at) {
            if (text[at] != '%') continue;
            const char directive = text[at + 1];
            if (directive != '%' && directive != 's' && directive != 'd' && directive != 'i' &&
                directive != 'u' && directive != 'x' && directive != 'X')
                throw std::invalid_argument("a directive the export formatter does not print");
            if (pieceCount_ == maxDirectives) throw std::invalid_argument("too many directives");
            pieces_[pieceCount_++] = Piece{start, at - start, directive};
            if (directive == 's') texts_ |= std::uint32_t{1} << arguments_;
            if (directive != '%') ++arguments_;
            start = ++at + 1;
        }
        pieces_[pieceCount_++] = Piece{start, at - start, 0};
    }

    constexpr const char* text() const { return text_; }
    // How many arguments the conversions take.
    constexpr std::size_t arguments() const { return arguments_; }
    // Bit i is set when argument i is a %s text.
    constexpr std::uint32_t textArguments() const { return texts_; }
    constexpr const Piece* begin() const { return pieces_; }
    constexpr const Piece* end() const { return pieces_ + pieceCount_; }

  private:
    const char* text_;
    Piece pieces_[maxDirectives + 1] = {};
    std::size_t pieceCount_ = 0;
    std::size_t arguments_ = 0;
    std::uint32_t texts_ = 0;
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
