// The ANSI code page, Windows-1252, strict UTF-8 input, and the ANSI string
// helpers.
#include <climits>
#include <cstring>

#include "platform/win32.h"

namespace {

constexpr UINT kWindows1252 = 1252;

// UTF-16 code units of bytes 0x80..0x9F. The five bytes 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same
// value, as Windows maps them.
constexpr WCHAR kHighControlRow[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

bool isAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == kWindows1252;
}

WCHAR toUtf16(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControlRow[byte - 0x80];
    return byte;
}

// The byte of a code unit, or -1 when 1252 has no form for it.
int toAnsi(WCHAR unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
    for (int i = 0; i < 32; ++i) {
        if (kHighControlRow[i] == unit) return 0x80 + i;
    }
    return -1;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (at
// most `length` bytes are read), with its code point in `codePoint`; 0 for
// an ill-formed one: a stray continuation byte, an overlong form, an encoded
// surrogate, a code point beyond U+10FFFF or a truncated sequence.
std::size_t decodeUtf8(const unsigned char* text, std::size_t length, char32_t& codePoint) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The range of the second byte excludes the overlong forms (after E0 and
    // F0), the surrogates (after ED) and what lies beyond U+10FFFF (after F4).
    std::size_t size = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (length < size) return 0;
    char32_t value = lead & (0x7Fu >> size);
    for (std::size_t k = 1; k < size; ++k) {
        const unsigned char next = text[k];
        if (next < low || next > high) return 0;
        value = (value << 6) | (next & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    codePoint = value;
    return size;
}

// UTF-8 to UTF-16 as MultiByteToWideChar with MB_ERR_INVALID_CHARS does it:
// the units written (or needed when outChars is 0), 0 for any ill-formed
// sequence or a too small buffer, which is then left unwritten.
int utf8ToUtf16(const unsigned char* text, std::size_t length, LPWSTR out, int outChars) {
    std::size_t needed = 0;
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < length;) {
        const std::size_t size = decodeUtf8(text + i, length - i, codePoint);
        if (size == 0) return 0;
        needed += codePoint >= 0x10000 ? 2 : 1;
        i += size;
    }
    if (needed > static_cast<std::size_t>(INT_MAX)) return 0;
    if (outChars == 0) return static_cast<int>(needed);
    if (static_cast<std::size_t>(outChars) < needed) return 0;
    std::size_t put = 0;
    for (std::size_t i = 0; i < length;) {
        i += decodeUtf8(text + i, length - i, codePoint);
        if (codePoint >= 0x10000) {
            const char32_t offset = codePoint - 0x10000;
            out[put++] = static_cast<WCHAR>(0xD800 + (offset >> 10));
            out[put++] = static_cast<WCHAR>(0xDC00 + (offset & 0x3FF));
        } else {
            out[put++] = static_cast<WCHAR>(codePoint);
        }
    }
    return static_cast<int>(needed);
}

unsigned char lowerAnsi(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) return byte + 0x20;
    switch (byte) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return byte;
    }
}

}  // namespace

// Reads `bytes` bytes (-1: up to and including the NUL). Returns the number of
// UTF-16 units written, or needed when outChars is 0; 0 for another code page,
// bad arguments or a too small buffer, which is then left unwritten. Every
// 1252 byte has a form, so MB_ERR_INVALID_CHARS never fails a conversion from
// it. CP_UTF8 is read only with exactly MB_ERR_INVALID_CHARS (the replacing
// conversion without it is not emulated), and ill-formed UTF-8 gives 0.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out, int outChars) {
    if ((!isAnsiCodePage(codePage) && codePage != CP_UTF8) || text == nullptr || bytes == 0 || bytes < -1 ||
        outChars < 0 || (outChars > 0 && out == nullptr)) {
        return 0;
    }
    std::size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
    if (length > static_cast<std::size_t>(INT_MAX)) return 0;
    if (codePage == CP_UTF8) {
        if (flags != MB_ERR_INVALID_CHARS) return 0;
        return utf8ToUtf16(reinterpret_cast<const unsigned char*>(text), length, out, outChars);
    }
    if (outChars == 0) return static_cast<int>(length);
    if (static_cast<std::size_t>(outChars) < length) return 0;
    for (std::size_t i = 0; i < length; ++i) out[i] = toUtf16(static_cast<unsigned char>(text[i]));
    return static_cast<int>(length);
}

// Reads `chars` units (-1: up to and including the NUL). Returns the number of
// bytes written, or needed when outBytes is 0; 0 for another code page, bad
// arguments or a too small buffer (left unwritten). Each unit gives one byte:
// a unit without a form in 1252 (so each unit of a surrogate pair, paired or
// not) becomes the default character (*defaultChar, else '?') and sets
// *usedDefault. No best fit.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int chars, LPSTR out, int outBytes,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!isAnsiCodePage(codePage) || text == nullptr || chars == 0 || chars < -1 || outBytes < 0 ||
        (outBytes > 0 && out == nullptr)) {
        return 0;
    }
    std::size_t length =
        chars == -1 ? static_cast<std::size_t>(lstrlenW(text)) + 1 : static_cast<std::size_t>(chars);
    char replacement = defaultChar != nullptr ? *defaultChar : '?';
    BOOL replaced = FALSE;
    if (length > static_cast<std::size_t>(INT_MAX)) return 0;
    if (outBytes > 0 && static_cast<std::size_t>(outBytes) < length) return 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int byte = toAnsi(text[i]);
        if (byte < 0) replaced = TRUE;
        if (outBytes > 0) out[i] = byte < 0 ? replacement : static_cast<char>(byte);
    }
    if (usedDefault != nullptr) *usedDefault = replaced;
    return static_cast<int>(length);
}

// Length in units up to the NUL; null gives 0.
int WINAPI lstrlenW(LPCWSTR text) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

int WINAPI lstrlenA(LPCSTR text) {
    if (text == nullptr) return 0;
    std::size_t length = std::strlen(text);
    return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

// Plain case-sensitive comparison of unsigned bytes (not the linguistic order
// Windows uses); -1, 0 or 1. A null text sorts before any other, two nulls are equal.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    int order = std::strcmp(a, b);  // strcmp compares as unsigned char
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Copies up to and including the NUL; null for a null argument.
LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from) {
    if (to == nullptr || from == nullptr) return nullptr;
    std::memmove(to, from, std::strlen(from) + 1);
    return to;
}

// Lower-cases in place by Windows-1252 and returns the argument. As on
// Windows, a value below 0x10000 is one character, not a pointer: its lower
// case comes back in the same form.
LPSTR WINAPI CharLowerA(LPSTR text) {
    auto value = reinterpret_cast<UINT_PTR>(text);
    if (value < 0x10000) {
        return reinterpret_cast<LPSTR>((value & ~UINT_PTR{0xFF}) |
                                       lowerAnsi(static_cast<unsigned char>(value)));
    }
    for (char* at = text; *at != 0; ++at) *at = static_cast<char>(lowerAnsi(static_cast<unsigned char>(*at)));
    return text;
}
