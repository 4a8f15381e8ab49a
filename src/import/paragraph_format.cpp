// Paragraph formatting: alignment, keep-together, line height, first-line
// indent, borders, margins, width, white-space, and the list settings.
#include <array>
#include <optional>

#include "import/record_conversion.h"
#include "import/value_reading.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

constexpr bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// Converted margin of one side: the low 32 bits of its twips for an absolute
// unit, else -1. The sign is that of the 32-bit payload, so a block is never
// written with a negative number.
std::int32_t marginTwips(double value, UnitCode unit) {
    return isAbsoluteUnit(unit) ? low32(toTwips(value, unit)) : -1;
}

constexpr std::uint32_t kMarginBlock[kSideCount] = {blockCode::marginLeft, blockCode::marginTop,
                                                    blockCode::marginRight, blockCode::marginBottom};
constexpr std::size_t kMarginField[kSideCount] = {rec::leftIndent, rec::spaceBefore, rec::rightIndent,
                                                  rec::spaceAfter};
constexpr std::uint32_t kMarginBit[kSideCount] = {paraBit::leftIndent, paraBit::spaceBefore,
                                                  paraBit::rightIndent, paraBit::spaceAfter};

// list-style-type -> listType and, for bullets, bulletChar. Every keyword
// not listed (decimal, the other numbering systems, inherit, ...) numbers
// with decimals.
struct ListRow {
    ValueId keyword;
    std::uint16_t listType;
    std::uint8_t bulletChar;
};
constexpr ListRow kListRows[] = {
    {value::disc, listKind::bulleted, 0xB7},      {value::circle, listKind::bulleted, 0x6F},
    {value::square, listKind::bulleted, 0xE0},    {value::lowerRoman, listKind::lowerRoman, 0},
    {value::upperRoman, listKind::upperRoman, 0}, {value::lowerAlpha, listKind::lowerAlpha, 0},
    {value::lowerLatin, listKind::lowerAlpha, 0}, {value::upperAlpha, listKind::upperAlpha, 0},
    {value::upperLatin, listKind::upperAlpha, 0},
};

}  // namespace

// Reads text-align, page-break-inside, line-height, and outside box mode
// text-indent, the borders, margins and width; then white-space. Values it
// cannot use leave their fields and mask bits untouched.
void CssToRecordConversion::convertParagraph() {
    RecordImage& record = image();

    std::uint16_t flags = 0;
    switch (valueKeyword(prop::textAlign)) {
        case value::right:
            flags = paraFlag::alignRight;
            break;
        case value::center:
            flags = paraFlag::alignCenter;
            break;
        case value::justify:
            flags = paraFlag::alignJustify;
            break;
        default:
            break;
    }
    const ValueId pageBreak = valueKeyword(prop::pageBreakInside);
    if (pageBreak == value::avoid) flags |= paraFlag::keepTogether;
    if (pageBreak == value::always) flags &= static_cast<std::uint16_t>(~paraFlag::keepTogether);
    if (flags != 0) {
        record.setU16(rec::paraFlags, flags);
        record.markPara(paraBit::paraFlags);
    }

    const std::string_view lineHeight = cascadedText(prop::lineHeight);
    if (!lineHeight.empty()) {
        std::optional<std::int64_t> spacing;
        if (equalsIgnoringAsciiCase(lineHeight, "normal")) {
            spacing = 100;
        } else {
            const LengthValue length = parseLength(lineHeight);
            if (isAbsoluteUnit(length.unit)) {
                spacing = toTwips(length) | lineSpacingBit::exact;
            } else if (length.unit == UnitCode::Em) {
                // Truncated first, then scaled: 1.5em gives 100.
                spacing = truncateToInteger(static_cast<double>(truncateToInteger(length.value)) * 100);
            } else if (length.unit == UnitCode::Percent) {
                spacing = truncateToInteger(length.value);
            }
        }
        if (spacing) {
            record.setU16(rec::lineSpacing, low16(*spacing));
            record.markPara(paraBit::lineSpacing);
        }
    }

    if (!boxMode_) {
        const std::string_view indent = cascadedText(prop::textIndent);
        if (!indent.empty()) {
            const LengthValue length = parseLength(indent);
            if (isAbsoluteUnit(length.unit)) {
                record.setU16(rec::firstIndent, low16(toTwips(length)));
                record.markPara(paraBit::firstIndent);
            } else if (length.unit == UnitCode::Percent) {
                appendNumberBlock(sink_, blockCode::firstLineIndent, blockArgument::relative,
                                  low32(truncateToInteger(length.value)));
            } else if (length.unit == UnitCode::Em) {
                // Scaled first, then truncated: 1.5em gives 150.
                appendNumberBlock(sink_, blockCode::firstLineIndent, blockArgument::relative,
                                  low32(truncateToInteger(length.value * 100)));
            }
        }

        const BorderCollection borders = collectBorders(collected(), readObserver_);
        if (borders.given) {
            record.setU16(rec::borderWidth, static_cast<std::uint16_t>(borders.minWidth));
            record.markPara(paraBit::borderWidth);
            if (borders.minWidth != 0) {
                record.setU16(rec::borderFlags, borders.sideFlags);
                record.markPara(paraBit::borderFlags);
            }
        }

        convertMargins();
        convertWidth();
    }

    std::uint32_t whiteSpace = 0;
    switch (valueKeyword(prop::whiteSpace)) {
        case value::normal:
            whiteSpace = 25;
            break;
        case value::pre:
            whiteSpace = 26;
            break;
        case value::nowrap:
            whiteSpace = 27;
            break;
        default:
            break;
    }
    if (whiteSpace != 0) appendBlockHeader(sink_, ext::headerSize, blockCode::whiteSpace, whiteSpace);
}

// Reads the four margin sides from the collected declarations, later ones
// overriding earlier ones. Equal sides become the fixed-part fields (and in
// box mode one all-sides block, even when no margin was given); differing
// sides each get their own block. Without any collected declaration: nothing.
void CssToRecordConversion::convertMargins() {
    const BorrowedDeclarationList* declarations = collected();
    if (declarations == nullptr) return;

    std::array<double, kSideCount> values{-1, -1, -1, -1};
    std::array<UnitCode, kSideCount> units{UnitCode::None, UnitCode::None, UnitCode::None, UnitCode::None};
    for (const Declaration* declaration : *declarations) {
        if (declaration == nullptr) continue;
        int side = -1;
        switch (declaration->propertyId()) {
            case prop::marginTop:
                side = kTop;
                break;
            case prop::marginRight:
                side = kRight;
                break;
            case prop::marginBottom:
                side = kBottom;
                break;
            case prop::marginLeft:
                side = kLeft;
                break;
            default:
                continue;
        }
        noteRead(declaration->propertyId());
        const LengthValue length = parseLength(declaration->valueText());
        values[side] = length.value;
        units[side] = length.unit;
    }

    std::array<std::int32_t, kSideCount> twips{};
    bool allEqual = true;
    for (int side = 1; side < kSideCount; ++side) {
        allEqual = allEqual && values[side] == values[kLeft] && units[side] == units[kLeft];
    }
    if (allEqual) {
        const std::int32_t t = marginTwips(values[kLeft], units[kLeft]);
        twips.fill(t);
        if (boxMode_) appendNumberBlock(sink_, blockCode::marginAll, blockArgument::twips, t);
    } else {
        for (int side = 0; side < kSideCount; ++side) {
            twips[side] = marginTwips(values[side], units[side]);
            if (twips[side] >= 0) {
                appendNumberBlock(sink_, kMarginBlock[side], blockArgument::twips, twips[side]);
            }
        }
    }

    RecordImage& record = image();
    for (int side = 0; side < kSideCount; ++side) {
        if (twips[side] < 0) continue;
        record.setU16(kMarginField[side], static_cast<std::uint16_t>(twips[side]));
        record.markPara(kMarginBit[side]);
    }
}

// Reads width: an absolute length in twips, an em or percent number
// truncated; appends the width block when the number, as the 32-bit
// payload, is not negative.
void CssToRecordConversion::convertWidth() {
    const std::string_view text = cascadedText(prop::width);
    if (text.empty()) return;
    const LengthValue length = parseLength(text);
    std::int32_t width = 0;
    std::uint32_t kind = 0;
    if (isAbsoluteUnit(length.unit)) {
        width = low32(toTwips(length));
        kind = blockArgument::twips;
    } else if (length.unit == UnitCode::Em || length.unit == UnitCode::Percent) {
        width = low32(truncateToInteger(length.value));
        kind = blockArgument::relative;
    } else {
        return;
    }
    if (width >= 0) appendNumberBlock(sink_, blockCode::width, kind, width);
}

// Reads list-style-type and list-style-position. Without a type keyword (or
// with none) nothing is written, the position included.
void CssToRecordConversion::convertList() {
    const ValueId type = valueKeyword(prop::listStyleType);
    if (type == 0 || type == value::none) return;

    const ListRow* row = nullptr;
    for (const ListRow& candidate : kListRows) {
        if (candidate.keyword == type) row = &candidate;
    }
    const std::uint16_t listType = row != nullptr ? row->listType : listKind::decimal;

    RecordImage& record = image();
    record.setU16(rec::listType, listType);
    record.markPara(paraBit::listType);
    if (listType == listKind::bulleted) {
        record.setU8(rec::bulletChar, row->bulletChar);
        record.setU16(rec::listAux5, 0);
        record.markPara(paraBit::bulletChar | paraBit::listAux5);
    } else {
        record.setU16(rec::listAux3, 1);
        record.setU16(rec::listAux1, 1);
        record.setU16(rec::listAux5, 32);
        record.markPara(paraBit::numberedList | paraBit::listAux5);
    }
    record.setU8(rec::listSeparator, valueKeyword(prop::listStylePosition) == value::outside ? 9 : 32);
    record.markPara(paraBit::listSeparator);
}

}  // namespace cssfilter
