// ImportText: the caller's text as the 8-bit text the import parses, and
// ParsedText: that text with the style sheet parsed from it.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "model/style_sheet.h"
#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

class ParseObserver;

class ImportText {
  public:
    // The caller's own text when it is 8-bit ANSI; an ANSI copy of a UTF-16
    // text (either byte order, after its mark) or of an 8-bit text that
    // starts with the UTF-8 mark. Raises BadInput for a null, unreadable or empty
    // text, for a UTF-16 text that cannot be counted or converted and for
    // ill-formed UTF-8; the caller's text is read only, and never written.
    explicit ImportText(LPCVOID input);
    ImportText(const ImportText&) = delete;
    ImportText& operator=(const ImportText&) = delete;

    // The 8-bit text, followed by its NUL.
    const char* data() const { return text_; }
    // Its bytes before the NUL.
    std::size_t length() const { return length_; }

  private:
    void convertUtf16(const std::uint8_t* text, bool swapped);
    void convertUtf8(const char* text);
    void convertToAnsi(const WCHAR* units, std::size_t count);

    std::unique_ptr<char[]> converted_;  // the ANSI copy; null for ANSI input
    const char* text_ = nullptr;
    std::size_t length_ = 0;
};

// The sheet's declaration values and selector names refer into the text, so
// the text is made first and goes last: the members' order is this type's
// whole rule, and nothing else holds either of them.
class ParsedText {
  public:
    // Reads the text as ImportText does (raising BadInput) and makes an empty sheet
    // whose first arena chunk is sized from it, its tables keyed on text
    // hashing with `key`.
    ParsedText(LPCVOID input, HashKey key);

    // Parses the text into the sheet, which refers into the text
    // (TextLifetime::OutlivesSheet): parseStyleSheet's result.
    int parse(ParseObserver* observer);

    const ImportText& text() const { return text_; }
    // The conversions query the sheet, which caches what they ask.
    StyleSheet& sheet() { return sheet_; }

  private:
    const ImportText text_;
    StyleSheet sheet_;
};

}  // namespace cssfilter
