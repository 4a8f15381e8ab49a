// Character formatting: font family, size, weight, style, decoration, text
// colour and background of the current style.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "import/record_conversion.h"
#include "import/value_reading.h"
#include "platform/win32.h"
#include "vocab/colors.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

// faceName: the text up to its first NUL, at most 32 bytes, zero-padded.
// faceNameW: the text in UTF-16 with its NUL, at most 32 code units.
void writeFaceName(RecordImage& image, std::string_view text) {
    std::uint8_t* face = image.data() + rec::faceName;
    std::memset(face, 0, rec::faceNameBytes);
    std::size_t length = 0;
    while (length < text.size() && length < rec::faceNameBytes && text[length] != '\0') ++length;
    std::memcpy(face, text.data(), length);

    std::uint8_t* faceW = image.data() + rec::faceNameW;
    std::memset(faceW, 0, rec::faceNameWBytes);
    // The text in UTF-16 with its terminating NUL (the input has no NUL). No
    // code page gives more units than bytes, so a usual family name fits
    // buffers on the stack and one call converts it; a longer one is
    // measured first and converted on the heap.
    constexpr std::size_t kShortText = 256;
    const int bytes = static_cast<int>(text.size() + 1);
    int written = 0;
    WCHAR shortWide[kShortText];
    std::vector<WCHAR> longWide;
    const WCHAR* wide = shortWide;
    if (text.size() < kShortText) {
        char withNul[kShortText];
        std::memcpy(withNul, text.data(), text.size());
        withNul[text.size()] = '\0';
        written = MultiByteToWideChar(CP_ACP, 0, withNul, bytes, shortWide, bytes);
    }
    if (written <= 0) {
        const std::string withNul(text);
        const int units = MultiByteToWideChar(CP_ACP, 0, withNul.c_str(), bytes, nullptr, 0);
        if (units <= 0) return;
        longWide.resize(static_cast<std::size_t>(units));
        written = MultiByteToWideChar(CP_ACP, 0, withNul.c_str(), bytes, longWide.data(), units);
        wide = longWide.data();
    }
    if (written <= 0) return;
    const std::size_t copy =
        std::min<std::size_t>(static_cast<std::size_t>(written), rec::faceNameWBytes / 2);
    for (std::size_t i = 0; i < copy; ++i) writeU16(faceW, 2 * i, static_cast<std::uint16_t>(wide[i]));
}

// Font weight keyword -> fontWeight; 0 for every keyword that sets none.
std::int16_t weightOf(ValueId keyword) {
    switch (keyword) {
        case value::normal:
        case value::lighter:
        case value::light:
        case value::weight100:
        case value::weight200:
        case value::weight300:
        case value::weight400:
        case value::weight500:
            return 400;
        case value::bold:
        case value::bolder:
        case value::weight600:
        case value::weight700:
        case value::weight800:
        case value::weight900:
            return 700;
        default:
            return 0;
    }
}

// What a character row works on: the record, the sink for blocks, and the
// property's cascaded text (empty when the style has none).
struct CharacterInput {
    RecordImage& record;
    RecordSink& sink;
    std::string_view text;
};

ValueId keywordOf(std::string_view text) {
    return text.empty() ? 0 : lookupValueId(text);
}

void setFontHeight(RecordImage& record, std::int64_t height) {
    if (height == 0) return;
    record.setU16(rec::fontHeight, low16(height));
    record.markChar(charBit::fontHeight);
}

void fontFamily(const CharacterInput& in) {
    if (in.text.empty()) return;
    writeFaceName(in.record, in.text);
    in.record.markChar(charBit::faceName);
}

// An absolute size is the negated twips; em and percentages become the
// relative font-size block; a keyword is a step of 1.2 from 11pt.
void fontSize(const CharacterInput& in) {
    if (in.text.empty()) return;
    const LengthValue length = parseLength(in.text);
    if (length.unit == UnitCode::SizeKeyword) {
        if (!length.keyword.empty())
            setFontHeight(in.record, truncateToInteger(std::pow(1.2, fontSizeStep(length.keyword)) * -220));
        return;
    }
    const LengthNumber size = lengthNumber(length, EmScaling::truncateThenHundredfold);
    if (size.kind == LengthNumber::twips) {
        setFontHeight(in.record, negated(size.number));
    } else if (size.kind == LengthNumber::relative && length.value != 0) {
        appendNumberBlock(in.sink, blockCode::relativeFontSize, blockArgument::relative, low32(size.number));
    }
}

void fontWeight(const CharacterInput& in) {
    const std::int16_t weight = weightOf(keywordOf(in.text));
    if (weight == 0) return;
    in.record.setU16(rec::fontWeight, static_cast<std::uint16_t>(weight));
    in.record.markChar(charBit::fontWeight);
}

void fontStyle(const CharacterInput& in) {
    const ValueId style = keywordOf(in.text);
    if (style != value::italic && style != value::normal) return;
    in.record.setU8(rec::italic, style == value::italic ? 1 : 0);
    in.record.markChar(charBit::italic);
}

// none clears both lines; underline and line-through set their own.
void textDecoration(const CharacterInput& in) {
    switch (keywordOf(in.text)) {
        case value::none:
            in.record.setU8(rec::underline, 0);
            in.record.setU8(rec::strikeout, 0);
            in.record.markChar(charBit::underline | charBit::strikeout);
            break;
        case value::lineThrough:
            in.record.setU8(rec::strikeout, 1);
            in.record.markChar(charBit::strikeout);
            break;
        case value::underline:
            in.record.setU8(rec::underline, 1);
            in.record.markChar(charBit::underline);
            break;
        default:
            break;
    }
}

void color(const CharacterInput& in) {
    if (in.text.empty()) return;
    const std::int32_t parsed = parseColor(in.text);
    if (parsed == -1) return;
    in.record.setU32(rec::textColor, static_cast<std::uint32_t>(parsed));
    in.record.markChar(charBit::textColor);
}

// Without a background the style takes the window colour.
void backgroundColor(const CharacterInput& in) {
    const std::int32_t parsed =
        in.text.empty() ? static_cast<std::int32_t>(hostColor::window) : parseColor(in.text);
    if (parsed == -1) return;
    in.record.setU32(rec::backColor, static_cast<std::uint32_t>(parsed));
    in.record.markChar(charBit::backColor);
}

struct CharacterRow {
    PropertyId property;
    void (*convert)(const CharacterInput&);
    bool outsideBoxOnly;  // in box mode the property belongs to the box payload and is not read
};

// One row per property, in the order they are read.
constexpr CharacterRow kCharacterRows[] = {
    {prop::fontFamily, fontFamily, false},          {prop::fontSize, fontSize, false},
    {prop::fontWeight, fontWeight, false},          {prop::fontStyle, fontStyle, false},
    {prop::textDecoration, textDecoration, false},  {prop::color, color, false},
    {prop::backgroundColor, backgroundColor, true},
};

constexpr bool eachPropertyOnce() {
    for (std::size_t i = 0; i < std::size(kCharacterRows); ++i) {
        for (std::size_t j = i + 1; j < std::size(kCharacterRows); ++j) {
            if (kCharacterRows[i].property == kCharacterRows[j].property) return false;
        }
    }
    return true;
}
static_assert(eachPropertyOnce(), "one row per character property");

}  // namespace

// Reads the seven character properties of the current style, in row order.
// Each writes its field and mask bit only for a value it understands; an
// empty or unusable value leaves both untouched. A relative size becomes the
// font-size block.
void CssToRecordConversion::convertCharacter() {
    RecordImage& record = image();
    for (const CharacterRow& row : kCharacterRows) {
        if (row.outsideBoxOnly && boxMode_) continue;
        row.convert(CharacterInput{record, sink_, cascadedText(row.property)});
    }
}

}  // namespace cssfilter
