// cssfilter make-doc FILE.json OUT: a host document described in JSON,
// written as the binary document stream that export reads.
//
// The description names every record field as the host does:
//
//   {"styles": [
//      {"name": "Heading 1", "kind": "paragraph", "paraFlags": ["center"],
//       "spaceBefore": 240, "faceName": "Arial", "fontHeight": -320,
//       "fontWeight": 700, "textColor": "#800000"},
//      {"name": "Emphasis", "kind": "character", "baseStyle": 2,
//       "charMask": ["italic", "textColor"], "italic": 1, "textColor": "#0000ff"}]}
//
// Numbers may be written as JSON numbers or as "0x..." strings. Colours take
// "#rrggbb", "automatic", "window" or "none"; masks and flag words take a
// list of names; kind and listType take names. Unnamed fields are 0, except
// listType (1, no list), textColor (automatic) and backColor (none).
// Document-level keys override the stream's layout for broken fixtures.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"
#include "host_files.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "platform/win32.h"

namespace cssfilter::tool {

namespace {

using Json = nlohmann::json;

// A description error, with the path of the offending value.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every check in the description ends here when it fails. `where` is a path such as
// "styles[0].spaceBefore", and runMakeDoc prints the message and returns exitDescription. Because
// the function never returns, callers may use a value straight after the check.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DescriptionError(where + ": " + what);
}

// An integer in [low, high], from a JSON number or a "0x..." string.
std::int64_t integer(const Json& value, const std::string& where, std::int64_t low, std::int64_t high) {
    std::int64_t n = 0;
    // The JSON type decides, not the value: 240 is accepted, while 240.0 is a floating-point
    // number and is refused.
    if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else if (value.is_string() && value.get<std::string>().rfind("0x", 0) == 0) {
        const std::string text = value.get<std::string>();
        // The length limits allow one to eight digits after "0x", so the value fits 32 bits and
        // stoull can neither overflow nor find nothing to read. "0x1F0" gives 496; a sign is
        // refused as a bad digit.
        if (text.size() < 3 || text.size() > 10 ||
            text.find_first_not_of("0123456789abcdefABCDEF", 2) != text.npos)
            fail(where, "bad hexadecimal number \"" + text + "\"");
        n = static_cast<std::int64_t>(std::stoull(text.substr(2), nullptr, 16));
    } else {
        fail(where, "expected an integer");
    }
    // Both bounds are included. The casts in the callers rely on this check, as they would
    // otherwise cut off high bits silently.
    if (n < low || n > high) fail(where, "value " + std::to_string(n) + " out of range");
    return n;
}

// Either a number or a list of names, each giving bits.
std::uint32_t bits(const Json& value, const std::string& where,
                   const std::map<std::string, std::uint32_t>& names, std::int64_t high) {
    // `high` limits only a plain number. A list is limited by its names alone, and an empty list
    // gives 0.
    if (!value.is_array()) return static_cast<std::uint32_t>(integer(value, where, 0, high));
    std::uint32_t result = 0;
    for (const Json& item : value) {
        // The type is tested first, because reading a non-string item as a string would throw the
        // library's own error, without the path.
        if (!item.is_string() || names.count(item.get<std::string>()) == 0)
            fail(where, "unknown name " + item.dump());
        result |= names.at(item.get<std::string>());
    }
    return result;
}

std::uint32_t color(const Json& value, const std::string& where) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "automatic") return hostColor::automatic;
        if (text == "window") return hostColor::window;
        if (text == "none") return hostColor::none;
        if (text.size() == 7 && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == text.npos) {
            const auto rgb = static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
            // The stored colour has red in its lowest byte, so red and blue change places:
            // "#123456" is read as 0x123456 and becomes 0x563412, and "#800000" becomes 0x000080.
            return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
        // A "0x" string goes on to integer() and, like a JSON number, is stored without the swap
        // above. So "0x800000" is a blue, while "#800000" is a red.
        if (text.rfind("0x", 0) != 0) fail(where, "expected #rrggbb, automatic, window, none or a number");
    }
    return static_cast<std::uint32_t>(integer(value, where, 0, 0xFFFFFFFF));
}

// UTF-8 to UTF-16; refuses malformed text.
std::u16string utf16(const std::string& text, const std::string& where) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the number of bytes that follow: 110 means one, 1110
        // two, 11110 three. A continuation byte (10...) in the lead position, or a byte from 0xF8
        // up, gives -1.
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        // Also refuses a sequence cut off by the end of the text, which keeps the loop below
        // inside the string: a three-byte lead as the last byte leaves 1, and 1 <= 2 fails.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) fail(where, "malformed UTF-8");
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E2 82 AC starts as 2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) fail(where, "malformed UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000) {
            // Code points from 0x10000 up need two units, each carrying ten bits of the remainder.
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// How wide a field is in the record, which also selects the range that styleRecord accepts. i16
// and u16 are handled alike there; the two names only note how the field is meant to be read.
enum class Width { u8, i16, u16, u32 };

// Where a plain integer field lies in the record, and how wide it is.
struct Field {
    std::size_t offset;
    Width width;
};

// The fields that need nothing but a range check, so another one of this sort takes only a new
// row. styleRecord looks here before it tries its own branches, so a key in this table hides a
// branch of the same name. The map is built on the first call.
const std::map<std::string, Field>& plainFields() {
    static const std::map<std::string, Field> fields = {
        {"baseStyle", {rec::baseStyle, Width::i16}},
        {"fontHeight", {rec::fontHeight, Width::i16}},
        {"fontWeight", {rec::fontWeight, Width::i16}},
        {"italic", {rec::italic, Width::u8}},
        {"underline", {rec::underline, Width::u8}},
        {"strikeout", {rec::strikeout, Width::u8}},
        {"leftIndent", {rec::leftIndent, Width::i16}},
        {"rightIndent", {rec::rightIndent, Width::i16}},
        {"firstIndent", {rec::firstIndent, Width::i16}},
        {"spaceBefore", {rec::spaceBefore, Width::i16}},
        {"spaceAfter", {rec::spaceAfter, Width::i16}},
        {"borderWidth", {rec::borderWidth, Width::u16}},
        {"borderDistance", {rec::borderDistance, Width::u16}},
        {"listAux1", {rec::listAux1, Width::u16}},
        {"listSeparator", {rec::listSeparator, Width::u8}},
        {"listAux2", {rec::listAux2, Width::u16}},
        {"listAux3", {rec::listAux3, Width::u16}},
        {"listAux4", {rec::listAux4, Width::u16}},
        {"listAux5", {rec::listAux5, Width::u16}},
        {"bulletChar", {rec::bulletChar, Width::u8}},
        {"listAux6", {rec::listAux6, Width::u16}},
    };
    return fields;
}

// Names for the bits of charMask. They match the field keys, but styleRecord does not link the
// two: giving "italic" a value makes no charMask call, so a description lists the bit in
// "charMask" as well.
const std::map<std::string, std::uint32_t> kCharMaskNames = {
    {"faceName", charBit::faceName},     {"fontHeight", charBit::fontHeight},
    {"fontWeight", charBit::fontWeight}, {"italic", charBit::italic},
    {"underline", charBit::underline},   {"strikeout", charBit::strikeout},
    {"textColor", charBit::textColor},   {"backColor", charBit::backColor},
};

// The same for paraMask. These bits share names with paragraph and list fields, and here too
// styleRecord sets the mask only from its own key.
const std::map<std::string, std::uint32_t> kParaMaskNames = {
    {"paraFlags", paraBit::paraFlags},         {"leftIndent", paraBit::leftIndent},
    {"rightIndent", paraBit::rightIndent},     {"firstIndent", paraBit::firstIndent},
    {"spaceBefore", paraBit::spaceBefore},     {"spaceAfter", paraBit::spaceAfter},
    {"lineSpacing", paraBit::lineSpacing},     {"borderFlags", paraBit::borderFlags},
    {"borderWidth", paraBit::borderWidth},     {"borderDistance", paraBit::borderDistance},
    {"listType", paraBit::listType},           {"numberedList", paraBit::numberedList},
    {"listAux5", paraBit::listAux5},           {"bulletChar", paraBit::bulletChar},
    {"listSeparator", paraBit::listSeparator},
};

const std::map<std::string, std::uint32_t> kParaFlagNames = {
    {"left", paraFlag::alignLeft},
    {"right", paraFlag::alignRight},
    {"center", paraFlag::alignCenter},
    {"justify", paraFlag::alignJustify},
    {"keepTogether", paraFlag::keepTogether},
};

// Sides and line styles share one word, so a list may mix them, as in ["top", "bottom", "single"].
const std::map<std::string, std::uint32_t> kBorderNames = {
    {"left", borderBit::left},     {"right", borderBit::right},   {"top", borderBit::top},
    {"bottom", borderBit::bottom}, {"single", borderBit::single}, {"double", borderBit::doubleLine},
};

// These are values to choose from, not bits to combine. styleRecord looks up a single name at a
// time, so two of them are never merged.
const std::map<std::string, std::uint32_t> kListTypeNames = {
    {"unset", listKind::unset},
    {"none", listKind::none},
    {"bulleted", listKind::bulleted},
    {"decimal", listKind::decimal},
    {"lower-alpha", listKind::lowerAlpha},
    {"upper-alpha", listKind::upperAlpha},
    {"upper-roman", listKind::upperRoman},
    {"lower-roman", listKind::lowerRoman},
};

const std::map<std::string, std::uint32_t> kKindNames = {
    {"paragraph", styleKind::paragraph}, {"character", styleKind::character}, {"other", 0}};

// The ANSI face name (at most 32 bytes) and its UTF-16 twin, the ANSI
// bytes read back through the code page.
void setFaceName(StyleRecordBuilder& record, const Json& value, const std::string& where) {
    if (!value.is_string()) fail(where, "expected a string");
    const std::u16string wide = utf16(value.get<std::string>(), where);
    std::string ansi;
    // An empty name skips the conversion, since WideCharToMultiByte fails on a length of 0. The
    // ANSI name then stays empty and its twin all zeros.
    if (!wide.empty()) {
        const auto* units = reinterpret_cast<const WCHAR*>(wide.data());
        // Called with no buffer, the function returns the number of bytes it needs. The length is
        // passed explicitly, so no terminating zero is counted or written.
        const int n = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
        ansi.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        // The second call must fill exactly the size the first one reported. A character that the
        // code page lacks does not fail: it is replaced by the default character, and the twin
        // below then holds the replacement too.
        if (n <= 0 || WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(wide.size()), ansi.data(), n,
                                          nullptr, nullptr) != n)
            fail(where, "has no ANSI form");
    }
    // Checked after the conversion, so the limit counts code page bytes and not characters: in a
    // double-byte code page, 17 two-byte characters are already too long.
    if (ansi.size() > rec::faceNameBytes) fail(where, "longer than 32 bytes");
    // The twin has the full fixed length of the field, and the units after the converted name stay
    // zero.
    std::vector<WCHAR> twin(rec::faceNameWBytes / 2, 0);
    if (!ansi.empty())
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), twin.data(),
                            static_cast<int>(twin.size()));
    record.faceName(ansi, std::u16string(twin.begin(), twin.end()));
}

// One record; fields not named keep the builder's defaults (a paragraph
// style, no list, automatic text colour, no background).
Bytes styleRecord(const Json& style, const std::string& where) {
    if (!style.is_object()) fail(where, "expected an object");
    StyleRecordBuilder record(u"", styleKind::paragraph);
    // Json sorts the keys of its objects, so fields are set in alphabetical order whatever order
    // the description uses. "name" is therefore always set before "nameSize".
    for (const auto& [key, value] : style.items()) {
        const std::string at = where + "." + key;
        auto found = plainFields().find(key);
        if (found != plainFields().end()) {
            const Field& f = found->second;
            switch (f.width) {
                case Width::u8:
                    record.u8(f.offset, static_cast<std::uint8_t>(integer(value, at, 0, 255)));
                    break;
                case Width::i16:
                case Width::u16:
                    // The range covers both readings of a 16-bit field, so a value may be written
                    // signed or unsigned: a fontHeight of -320 is stored as 0xFEC0, the same as
                    // 65216.
                    record.u16(f.offset, static_cast<std::uint16_t>(integer(value, at, -32768, 65535)));
                    break;
                case Width::u32:
                    record.u32(f.offset, static_cast<std::uint32_t>(integer(value, at, 0, 0xFFFFFFFF)));
                    break;
            }
        } else if (key == "name") {
            if (!value.is_string()) fail(at, "expected a string");
            record.name(utf16(value.get<std::string>(), at));
        } else if (key == "kind") {
            // A string is wrapped in a one-item list so that bits() looks it up as a name; the 0
            // passed as its limit is then not used. This also means that "0x1" is taken as an
            // unknown name here, not as a number.
            record.kind(static_cast<std::uint16_t>(value.is_string()
                                                       ? bits(Json::array({value}), at, kKindNames, 0)
                                                       : integer(value, at, 0, 65535)));
        } else if (key == "faceName") {
            setFaceName(record, value, at);
        } else if (key == "textColor" || key == "backColor") {
            record.u32(key == "textColor" ? rec::textColor : rec::backColor, color(value, at));
        } else if (key == "paraFlags") {
            record.u16(rec::paraFlags, static_cast<std::uint16_t>(bits(value, at, kParaFlagNames, 65535)));
        } else if (key == "borderFlags") {
            record.u16(rec::borderFlags, static_cast<std::uint16_t>(bits(value, at, kBorderNames, 65535)));
        } else if (key == "lineSpacing") {
            // A percentage, or {"exact": twips}.
            if (value.is_object()) {
                // The size test refuses extra keys beside "exact", which would otherwise be
                // ignored without a word.
                if (value.size() != 1 || !value.contains("exact")) fail(at, "expected {\"exact\": twips}");
                // The twips may not exceed valueMask, and the exact bit is then added to mark them
                // as twips and not a percentage.
                record.u16(rec::lineSpacing,
                           static_cast<std::uint16_t>(
                               lineSpacingBit::exact |
                               integer(value["exact"], at + ".exact", 0, lineSpacingBit::valueMask)));
            } else {
                record.u16(rec::lineSpacing, static_cast<std::uint16_t>(integer(value, at, 0, 65535)));
            }
        } else if (key == "listType") {
            // Handled like "kind": a string must be one of the list type names, and a number is
            // stored as it is.
            record.u16(rec::listType,
                       static_cast<std::uint16_t>(value.is_string()
                                                      ? bits(Json::array({value}), at, kListTypeNames, 0)
                                                      : integer(value, at, 0, 65535)));
        } else if (key == "charMask") {
            record.charMask(bits(value, at, kCharMaskNames, 0xFFFFFFFF));
        } else if (key == "paraMask") {
            record.paraMask(bits(value, at, kParaMaskNames, 0xFFFFFFFF));
        } else if (key == "nameSize") {
            // This and "recordSize" are passed on without comparing them with the real name or
            // record, so a description can state a size that does not match.
            record.nameSize(static_cast<std::uint16_t>(integer(value, at, 0, 65535)));
        } else if (key == "recordSize") {
            record.recordSize(static_cast<std::uint32_t>(integer(value, at, 0, 0xFFFFFFFF)));
        } else {
            // An unknown key is an error, so that a misspelt field cannot quietly keep its
            // default.
            fail(at, "unknown field");
        }
    }
    return record.bytes();
}

Bytes dataBytes(const Json& chunk, const std::string& where) {
    // A chunk without "data" is valid and simply empty.
    if (!chunk.contains("data")) return {};
    if (!chunk["data"].is_string()) fail(where + ".data", "expected a string");
    const std::string text = chunk["data"].get<std::string>();
    // The bytes are those of the UTF-8 text, so a character beyond ASCII takes more than one:
    // U+00E9 gives C3 A9.
    return Bytes(text.begin(), text.end());
}

// Called before an object's keys are read. It makes sure that the value is an object at all, which
// the lookups that follow depend on, and refuses keys outside the list, so a new key must be added
// to the caller's list as well.
void requireOnly(const Json& object, const std::string& where, std::initializer_list<const char*> keys) {
    if (!object.is_object()) fail(where, "expected an object");
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* key : keys) known = known || item.key() == key;
        if (!known) fail(where + "." + item.key(), "unknown field");
    }
}

// The document stream, laid out by the document builder; the document-level
// keys override its header fields.
Bytes documentFromJson(const Json& description) {
    requireOnly(description, "document",
                {"version", "sections", "fixedEntries", "sectionCount", "sectionsOffset", "fixedCount",
                 "fixedOffset", "headerLength", "areaA", "areaB", "chunkLength", "styleCount", "styles"});
    // Reads an optional document-level number. A missing key gives no value, which is different
    // from 0: the overrides below are applied for a 0 that is written out and skipped for a key
    // that is absent.
    auto number = [&](const char* key, std::int64_t high) -> std::optional<std::int64_t> {
        if (!description.contains(key)) return std::nullopt;
        return integer(description[key], key, 0, high);
    };

    DocumentBuilder document;
    const Json sections = description.value("sections", Json::array({Json{{"name", "Text"}}}));
    const Json fixedEntries = description.value("fixedEntries", Json::array());
    if (!sections.is_array() || !fixedEntries.is_array())
        fail("document", "sections and fixedEntries are lists");
    // Fixed entries take the place of named sections: once there is one, "sections" must still be
    // a list, but its items are neither checked nor used, and the default "Text" section is not
    // added.
    if (!fixedEntries.empty()) {
        for (std::size_t i = 0; i < fixedEntries.size(); ++i) {
            const std::string at = "fixedEntries[" + std::to_string(i) + "]";
            requireOnly(fixedEntries[i], at, {"data"});
            document.fixedEntry(dataBytes(fixedEntries[i], at));
        }
    } else {
        if (sections.empty()) document.noSections();
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const std::string at = "sections[" + std::to_string(i) + "]";
            requireOnly(sections[i], at, {"name", "data", "type"});
            // A missing name becomes an empty one. A name that is not a string makes the library
            // throw its own error, which runMakeDoc catches as Json::exception.
            const std::u16string name = utf16(sections[i].value("name", std::string()), at + ".name");
            const Bytes data = dataBytes(sections[i], at);
            // Without "type" the section gets requiredType; any other 16-bit value may be given in
            // its place.
            const auto type = static_cast<std::uint16_t>(
                sections[i].contains("type") ? integer(sections[i]["type"], at + ".type", 0, 65535)
                                             : namedSection::requiredType);
            document.namedSection(name, data, type);
        }
    }

    // The condition tests whether the key was present, not whether its number is non-zero, so
    // "version": 0 does reach the builder.
    if (auto v = number("version", 65535)) document.version(static_cast<std::uint16_t>(*v));
    if (auto v = number("sectionCount", 65535)) document.sectionCount(static_cast<std::uint16_t>(*v));
    if (auto v = number("sectionsOffset", 0xFFFFFFFF))
        document.sectionsOffset(static_cast<std::uint32_t>(*v));
    if (auto v = number("fixedCount", 65535)) document.fixedCount(static_cast<std::uint16_t>(*v));
    if (auto v = number("fixedOffset", 0xFFFFFFFF)) document.fixedOffset(static_cast<std::uint32_t>(*v));

    const Json styles = description.value("styles", Json::array());
    if (!styles.is_array()) fail("styles", "expected a list");
    for (std::size_t i = 0; i < styles.size(); ++i)
        document.rawRecord(styleRecord(styles[i], "styles[" + std::to_string(i) + "]"));
    // Unlike the overrides around it, this call is always made, with 34, 0 and 0 standing in for
    // keys that are absent.
    document.tableHeader(static_cast<std::uint16_t>(number("headerLength", 65535).value_or(34)),
                         static_cast<std::uint16_t>(number("areaA", 65535).value_or(0)),
                         static_cast<std::uint16_t>(number("areaB", 65535).value_or(0)));
    if (auto v = number("chunkLength", 0xFFFFFFFF)) document.chunkLength(static_cast<std::uint32_t>(*v));
    if (auto v = number("styleCount", 65535)) document.styleCount(static_cast<std::uint16_t>(*v));
    // The builder reports a layout it cannot produce with std::invalid_argument, which runMakeDoc
    // does not catch. Turning it into a DescriptionError here lets it be reported like any other
    // mistake in the description.
    try {
        return document.bytes();
    } catch (const std::invalid_argument& error) {
        fail("headerLength", error.what());
    }
}

}  // namespace

int runMakeDoc(const MakeDocOptions& options) {
    std::vector<char> text;
    if (!readFileOrReport(options.description, text)) return exitIo;
    Bytes document;
    try {
        // The whole document is built in memory before the output is written, so a faulty
        // description leaves an existing output file as it was. Syntax errors and wrong JSON types
        // arrive as Json::exception, the checks in this file as DescriptionError, and both lead to
        // exitDescription.
        document = documentFromJson(Json::parse(text.begin(), text.end()));
    } catch (const Json::exception& error) {
        std::fprintf(stderr, "cssfilter: %s: %s\n", options.description.c_str(), error.what());
        return exitDescription;
    } catch (const DescriptionError& error) {
        std::fprintf(stderr, "cssfilter: %s: %s\n", options.description.c_str(), error.what());
        return exitDescription;
    }
    if (!writeFileOrReport(options.output, document.data(), document.size())) return exitIo;
    std::fprintf(stderr, "%s: %lu bytes\n", options.output.c_str(),
                 static_cast<unsigned long>(document.size()));
    return exitOk;
}

}  // namespace cssfilter::tool
