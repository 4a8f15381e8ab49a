// The import's input: the caller's 8-bit, UTF-8 or UTF-16 text read without
// ever touching memory that cannot be read, and made the 8-bit text that the
// front end parses.
#include "import/import_text.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "cssread/style_sheet_parser.h"
#include "hostformats/filter_error.h"
#include "hostformats/hostrecords.h"
#include "vocab/ascii_text.h"
#include "vocab/invariant.h"

namespace cssfilter {
namespace {

constexpr std::uint16_t kByteOrderMark = 0xFEFF;
constexpr std::uint16_t kSwappedMark = 0xFFFE;
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
// Pointer checks cover whole pages; 4096 divides every page size in use. A
// text is checked a wide stretch at a time, which for most texts (lying in
// one region of the address space) is one check per 64 KB instead of 16.
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kWideStretch = 65536;

// A stretch's length made even and at least 2 when the text is read by
// 16-bit units (a unit that straddles the boundary is taken whole).
std::size_t fitted(std::uintptr_t length, bool byUnits) {
    auto span = static_cast<std::size_t>(length);
    if (byUnits && span < 2) span = 2;
    if (byUnits && span % 2 != 0) ++span;
    return span;
}

// The number of bytes from `at` that are checked readable and may be read
// next: up to the next 64 KB boundary when all of them can be read, else up
// to the next page boundary; 0 when not even those can be read. Either way
// the text is read only where it was checked, and a stretch is refused only
// when the page-wise check refuses it.
std::size_t checkedStretch(const std::uint8_t* at, bool byUnits) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    const std::size_t wide = fitted(kWideStretch - address % kWideStretch, byUnits);
    if (!platform::isBadReadRange(at, wide)) return wide;
    const std::size_t page = fitted(kPage - address % kPage, byUnits);
    return platform::isBadReadRange(at, page) ? 0 : page;
}

// Number of 16-bit units before the first zero unit of a text that may be
// unaligned and may run into memory that cannot be read. Each stretch is
// checked before it is read. Returns false when the text cannot be read up
// to its terminator.
bool countUnits(const std::uint8_t* text, std::size_t& units) {
    std::size_t count = 0;
    const std::uint8_t* at = text;
    for (;;) {
        const std::size_t span = checkedStretch(at, true);
        if (span == 0) return false;
        for (std::size_t i = 0; i < span; i += 2) {
            if (at[i] == 0 && at[i + 1] == 0) {
                units = count;
                return true;
            }
            ++count;
        }
        at += span;
    }
}

// True when the 8-bit text can be read up to and including its NUL; `length`
// is then the number of bytes before the NUL. Each stretch is checked before
// it is searched, so the text is read once, not byte by byte through the
// string check.
bool readableUpToNul(const std::uint8_t* text, std::size_t& length) {
    const std::uint8_t* at = text;
    for (;;) {
        const std::size_t span = checkedStretch(at, false);
        if (span == 0) return false;
        if (const std::uint8_t* nul = findNul(at, span); nul != nullptr) {
            length = static_cast<std::size_t>(nul - text);
            return true;
        }
        at += span;
    }
}

}  // namespace

ImportText::ImportText(LPCVOID input) {
    const auto* text = static_cast<const std::uint8_t*>(input);
    if (text == nullptr || platform::isBadReadRange(text, 1) || text[0] == 0) raise(FilterError::BadInput);

    const std::uint16_t first = platform::isBadReadRange(text, 2) ? 0 : readU16(text, 0);
    if (first == kByteOrderMark || first == kSwappedMark) {
        convertUtf16(text, first == kSwappedMark);
    } else {
        std::size_t length = 0;
        if (!readableUpToNul(text, length)) raise(FilterError::BadInput);
        // The text is readable up to its NUL, so the comparison stops in it.
        if (text[0] == kUtf8Mark[0] && text[1] == kUtf8Mark[1] && text[2] == kUtf8Mark[2]) {
            convertUtf8(reinterpret_cast<const char*>(text + std::size(kUtf8Mark)));
        } else {
            text_ = reinterpret_cast<const char*>(text);
            length_ = length;
        }
    }
    // The front end reads up to the NUL after the text.
    CSSF_ASSERT(text_ != nullptr && text_[length_] == '\0');
}

// n = the units before the terminator, mark included. The n units after the
// mark (the text and its terminator) are converted into exactly n bytes.
// A text in the other byte order is first swapped into a private copy, which
// is released when this returns.
void ImportText::convertUtf16(const std::uint8_t* text, bool swapped) {
    std::size_t n = 0;
    if (!countUnits(text, n) || n == 0) raise(FilterError::BadInput);
    if (n > static_cast<std::size_t>(INT_MAX)) raise(FilterError::BadInput);

    // The units from the mark to the terminator, in this machine's order and
    // suitably aligned: the caller's text when it already is, else a copy.
    std::unique_ptr<WCHAR[]> copy;
    const WCHAR* units = nullptr;
    const bool aligned = reinterpret_cast<std::uintptr_t>(text) % alignof(WCHAR) == 0;
    if (swapped || !aligned) {
        copy = std::make_unique<WCHAR[]>(n + 1);
        for (std::size_t i = 0; i <= n; ++i) {
            const std::uint16_t unit = swapped
                                           ? static_cast<std::uint16_t>((text[2 * i] << 8) | text[2 * i + 1])
                                           : readU16(text, 2 * i);
            copy[i] = static_cast<WCHAR>(unit);
        }
        units = copy.get();
    } else {
        units = reinterpret_cast<const WCHAR*>(text);
    }

    convertToAnsi(units + 1, n);
}

// The text after the UTF-8 mark, up to and including its NUL, becomes UTF-16
// and then ANSI by the same conversion as a UTF-16 text. Any ill-formed
// sequence (overlong, an encoded surrogate, beyond U+10FFFF, cut short)
// fails the strict conversion and raises BadInput.
void ImportText::convertUtf8(const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    if (bytes > static_cast<std::size_t>(INT_MAX)) raise(FilterError::BadInput);
    const int count =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(bytes), nullptr, 0);
    if (count <= 0) raise(FilterError::BadInput);
    const auto units = std::make_unique<WCHAR[]>(static_cast<std::size_t>(count));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(bytes), units.get(),
                            count) != count) {
        raise(FilterError::BadInput);
    }
    convertToAnsi(units.get(), static_cast<std::size_t>(count));
}

// Converts `count` UTF-16 units, the terminator the last of them, with the
// ANSI code page into exactly `count` bytes, which become the text.
// Characters without an ANSI form become the default character; a failed
// conversion (for example one that needs more room) raises BadInput.
void ImportText::convertToAnsi(const WCHAR* units, std::size_t count) {
    converted_ = std::make_unique<char[]>(count);
    const int converted = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), converted_.get(),
                                              static_cast<int>(count), nullptr, nullptr);
    if (converted == 0) raise(FilterError::BadInput);
    text_ = converted_.get();
    // The terminator was converted too, so it is the last byte written.
    length_ = static_cast<std::size_t>(converted) - 1;
}

ParsedText::ParsedText(LPCVOID input, HashKey key)
    : text_(input), sheet_(static_cast<std::size_t>(-1), Arena::firstChunkFor(text_.length()), key) {}

int ParsedText::parse(ParseObserver* observer) {
    return parseStyleSheet(std::string_view(text_.data(), text_.length()), sheet_, observer,
                           TextLifetime::OutlivesSheet);
}

}  // namespace cssfilter
