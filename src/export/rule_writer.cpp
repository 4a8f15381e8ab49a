#include "export/rule_writer.h"

#include <iterator>
#include <vector>

#include "platform/win32.h"
#include "vocab/keywords.h"

namespace cssfilter {

namespace {

// The ANSI bytes of `count` UTF-16 units; raises 11 when the conversion fails.
// A name converts straight into a buffer on the stack; only a text that does
// not fit there (the call then fails) is sized first and converted again.
std::string toAnsi(const WCHAR* units, std::size_t count) {
    char direct[256];
    const int written = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), direct,
                                            static_cast<int>(sizeof direct), nullptr, nullptr);
    if (written > 0) return std::string(direct, static_cast<std::size_t>(written));
    const int length =
        WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    if (length <= 0) raise(FilterError::BadStyleName);
    std::string text(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), text.data(), length, nullptr,
                            nullptr) != length) {
        raise(FilterError::BadStyleName);
    }
    return text;
}

// The characters a selector text may not hold: # { } / @ and backslash.
bool isForbidden(char c) {
    switch (c) {
        case '#':
        case '{':
        case '}':
        case '/':
        case '@':
        case '\\':
            return true;
        default:
            return false;
    }
}

// The scanner's name characters without its escapes (whose backslash is
// forbidden): letters, digits, "_", "-" and every byte from 0x80.
bool isNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == '-' || byte >= 0x80;
}

// "#" and one or more name characters: the name the import gives a style
// made from an id selector, which reads back as that selector.
bool isIdName(const std::string& text) {
    if (text.size() < 2 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!isNameCharacter(text[i])) return false;
    }
    return true;
}

bool isHighSurrogate(WCHAR unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(WCHAR unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The longest prefix of whole characters whose ANSI form fits in `limit`
// bytes: characters are converted one at a time (a surrogate pair is one
// character), so no multi-byte character is split.
std::string cutToCharacters(const WCHAR* units, std::size_t count, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < count;) {
        const std::size_t width =
            (isHighSurrogate(units[i]) && i + 1 < count && isLowSurrogate(units[i + 1])) ? 2 : 1;
        const std::string character = toAnsi(units + i, width);
        if (text.size() + character.size() > limit) break;
        text += character;
        i += width;
    }
    return text;
}

}  // namespace

std::optional<std::string> selectorFromName(const StyleRecordView& record) {
    const std::uint8_t* name = record.nameBytes();
    const std::size_t length = record.nameLength();
    if (length == 0) return std::nullopt;
    // The units, aligned: on the stack for any usual name.
    WCHAR shortName[128];
    std::vector<WCHAR> longName;
    WCHAR* units = shortName;
    if (length > std::size(shortName)) {
        longName.resize(length);
        units = longName.data();
    }
    for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<WCHAR>(readU16(name, 2 * i));

    std::string text = toAnsi(units, length);
    if (text.size() > kMaxSelectorBytes) text = cutToCharacters(units, length, kMaxSelectorBytes);
    // Only what is printed is checked: a character beyond the cut never
    // reaches the CSS. An id name holds no space and nothing else forbidden.
    if (isIdName(text)) return text;
    for (char& c : text) {
        if (isForbidden(c)) raise(FilterError::BadStyleName);
        if (c == ' ') c = '_';
    }
    return text;
}

void printRules(const StyleSheet& sheet, OutputSink& sink) {
    for (const CssRule* rule : sheet.rules()) {
        if (rule != nullptr) printRule(*rule, sink);
    }
}

}  // namespace cssfilter
