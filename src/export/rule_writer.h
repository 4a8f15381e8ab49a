// The rule writer: style names become selector texts, and the collected
// rules are printed as CSS lines.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "export/output_sink.h"
#include "export/text_format.h"
#include "hostformats/hostrecords.h"
#include "model/style_sheet.h"
#include "vocab/keywords.h"

namespace cssfilter {

// The longest selector text; a longer ANSI name is cut on a character boundary.
constexpr std::size_t kMaxSelectorBytes = 99;

// Reads the record's UTF-16 name up to its first NUL (within nameSize) and
// returns its ANSI form with every space replaced by "_", cut to 99 bytes.
// Returns nullopt for a name that is empty up to its NUL (the record is
// skipped). Raises 11 when the conversion fails or the cut text holds one of
// # { } / @ \ (a character beyond the cut is not seen), except a text of "#"
// and one or more name characters (letters, digits, "_", "-", bytes from
// 0x80), an id selector kept unchanged; and 1 when the name lies outside the
// document.
std::optional<std::string> selectorFromName(const StyleRecordView& record);

// The patterns the rules are printed with: the selector line's opening,
// and a declaration (font-family's value between quotes).
constexpr FormatPattern kRuleOpening{" %s {"};
constexpr FormatPattern kDeclaration{"%s: %s;"};
constexpr FormatPattern kQuotedDeclaration{"%s: '%s';"};
constexpr FormatPattern kDoubleQuotedDeclaration{"%s: \"%s\";"};

// How a declaration's value is printed: bare, or between single or double quotes.
enum class ValueQuote { none, single, double_ };

// The quotes of a font-family value: double ones for a value that holds a
// single quote and no double one (it reads back as a string), single ones
// for every other value.
inline ValueQuote familyQuote(const char* value) {
    if (value == nullptr) return ValueQuote::single;
    return std::strchr(value, '\'') != nullptr && std::strchr(value, '"') == nullptr ? ValueQuote::double_
                                                                                     : ValueQuote::single;
}

// Appends what formatText(pattern, property, value) prints for the three
// declaration patterns, assembled directly when it fits in the formatter's
// 1,023 characters (every declaration the conversion makes does); a longer
// one goes through the formatter, which cuts it as wsprintfA does.
template <class Out>
void printDeclaration(Out& out, const char* property, const char* value, ValueQuote quote) {
    if (value == nullptr) value = "(null)";  // as %s prints it
    const bool quoted = quote != ValueQuote::none;
    const char mark = quote == ValueQuote::double_ ? '"' : '\'';
    const std::size_t propertyLength = std::strlen(property);
    const std::size_t valueLength = std::strlen(value);
    const std::size_t length = propertyLength + valueLength + (quoted ? 5 : 3);
    if (length >= kFormatLimit) {
        out.appendFormat(!quoted                        ? kDeclaration
                         : quote == ValueQuote::double_ ? kDoubleQuotedDeclaration
                                                        : kQuotedDeclaration,
                         property, value);
        return;
    }
    char text[kFormatLimit];
    char* at = text;
    std::memcpy(at, property, propertyLength);
    at += propertyLength;
    *at++ = ':';
    *at++ = ' ';
    if (quoted) *at++ = mark;
    std::memcpy(at, value, valueLength);
    at += valueLength;
    if (quoted) *at++ = mark;
    *at = ';';
    out.append(text, length);
}

// Appends what formatText(kRuleOpening, text up to its first NUL) prints,
// assembled directly when it fits in 1,023 characters.
template <class Out>
void printOpening(Out& out, std::string_view selector) {
    selector = selector.substr(0, selector.find('\0'));
    if (selector.size() + 3 >= kFormatLimit) {
        out.appendFormat(kRuleOpening, std::string(selector).c_str());
        return;
    }
    char text[kFormatLimit];
    text[0] = ' ';
    std::memcpy(text + 1, selector.data(), selector.size());
    std::memcpy(text + 1 + selector.size(), " {", 2);
    out.append(text, selector.size() + 3);
}

// Prints one rule into `out` (an OutputSink or StagedRules): " selector {"
// with the rule's first selector, then each declaration as "name: value;"
// (font-family's value between the quotes familyQuote gives), then "}" CR
// LF, and tells `out` that the rule is finished (the sink may flush then).
// Raises the sink's codes.
template <class Out>
void printRule(const CssRule& rule, Out& out) {
    const Selector* first = rule.selectors().empty() ? nullptr : rule.selectors()[0];
    // A stored text is printed in place; one built from parts is made first.
    const std::optional<std::string_view> stored = first == nullptr ? std::nullopt : first->storedText();
    if (stored) {
        printOpening(out, *stored);
    } else {
        printOpening(out, first == nullptr ? std::string() : first->text());
    }
    for (const Declaration* declaration : rule.declarations()) {
        if (declaration == nullptr) continue;
        const char* property = propertyNameOf(declaration->propertyId());
        const char* value = declaration->valueCString();
        printDeclaration(
            out, property == nullptr ? "" : property, value,
            declaration->propertyId() == prop::fontFamily ? familyQuote(value) : ValueQuote::none);
    }
    out.append("}\r\n", 3);
    out.ruleFinished();
}

// Prints every rule of the sheet in order, as printRule does.
void printRules(const StyleSheet& sheet, OutputSink& sink);

}  // namespace cssfilter
