// Character formatting: font family, size, weight, style, decoration, text
// colour and background of the current style.
#include <algorithm>
#include <cmath>
#include <cstring>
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
    // The text in UTF-16 with its terminating NUL (the input has no NUL).
    const std::string withNul(text);
    const int units =
        MultiByteToWideChar(CP_ACP, 0, withNul.c_str(), static_cast<int>(withNul.size() + 1), nullptr, 0);
    if (units <= 0) return;
    std::vector<WCHAR> wide(static_cast<std::size_t>(units));
    const int written = MultiByteToWideChar(CP_ACP, 0, withNul.c_str(), static_cast<int>(withNul.size() + 1),
                                            wide.data(), units);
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

}  // namespace

// Reads the seven character properties of the current style, in order.
// Each writes its field and mask bit only for a value it understands; an
// empty or unusable value leaves both untouched. A relative size becomes the
// font-size block.
void CssToRecordConversion::convertCharacter() {
    RecordImage& record = image();

    const std::string_view family = cascadedText(prop::fontFamily);
    if (!family.empty()) {
        writeFaceName(record, family);
        record.markChar(charBit::faceName);
    }

    const std::string_view size = cascadedText(prop::fontSize);
    if (!size.empty()) {
        const LengthValue length = parseLength(size);
        if (isAbsoluteUnit(length.unit)) {
            const std::int64_t height = negated(toTwips(length));
            if (height != 0) {
                record.setU16(rec::fontHeight, low16(height));
                record.markChar(charBit::fontHeight);
            }
        } else if (length.unit == UnitCode::Em) {
            // Truncated first, then scaled: 1.5em gives 100.
            if (length.value != 0) {
                const double scaled = static_cast<double>(truncateToInteger(length.value)) * 100;
                appendNumberBlock(sink_, blockCode::relativeFontSize, blockArgument::relative,
                                  low32(truncateToInteger(scaled)));
            }
        } else if (length.unit == UnitCode::Percent) {
            if (length.value != 0) {
                appendNumberBlock(sink_, blockCode::relativeFontSize, blockArgument::relative,
                                  low32(truncateToInteger(length.value)));
            }
        } else if (length.unit == UnitCode::SizeKeyword && !length.keyword.empty()) {
            const double step = fontSizeStep(length.keyword);
            const std::int64_t height = truncateToInteger(std::pow(1.2, step) * -220);
            if (height != 0) {
                record.setU16(rec::fontHeight, low16(height));
                record.markChar(charBit::fontHeight);
            }
        }
    }

    const std::int16_t weight = weightOf(valueKeyword(prop::fontWeight));
    if (weight != 0) {
        record.setU16(rec::fontWeight, static_cast<std::uint16_t>(weight));
        record.markChar(charBit::fontWeight);
    }

    const ValueId style = valueKeyword(prop::fontStyle);
    if (style == value::italic || style == value::normal) {
        record.setU8(rec::italic, style == value::italic ? 1 : 0);
        record.markChar(charBit::italic);
    }

    switch (valueKeyword(prop::textDecoration)) {
        case value::none:
            record.setU8(rec::underline, 0);
            record.setU8(rec::strikeout, 0);
            record.markChar(charBit::underline | charBit::strikeout);
            break;
        case value::lineThrough:
            record.setU8(rec::strikeout, 1);
            record.markChar(charBit::strikeout);
            break;
        case value::underline:
            record.setU8(rec::underline, 1);
            record.markChar(charBit::underline);
            break;
        default:
            break;
    }

    const std::string_view color = cascadedText(prop::color);
    if (!color.empty()) {
        const std::int32_t parsed = parseColor(color);
        if (parsed != -1) {
            record.setU32(rec::textColor, static_cast<std::uint32_t>(parsed));
            record.markChar(charBit::textColor);
        }
    }

    // In box mode the background belongs to the box payload.
    if (!boxMode_) {
        const std::string_view background = cascadedText(prop::backgroundColor);
        const std::int32_t parsed =
            background.empty() ? static_cast<std::int32_t>(hostColor::window) : parseColor(background);
        if (parsed != -1) {
            record.setU32(rec::backColor, static_cast<std::uint32_t>(parsed));
            record.markChar(charBit::backColor);
        }
    }
}

}  // namespace cssfilter
