// Paragraph formatting: alignment, keep-together, line height, first-line
// indent, borders, margins, width, white-space, and the list settings.
#include <array>
#include <iterator>
#include <optional>

#include "import/property_rows.h"
#include "import/record_conversion.h"
#include "import/value_reading.h"
#include "vocab/ascii_text.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

// Converted margin of one side: the low 32 bits of its twips for an absolute
// unit, else -1. The sign is that of the 32-bit payload, so a block is never
// written with a negative number.
std::int32_t marginTwips(const LengthValue& length) {
    const LengthNumber margin = lengthNumber(length, EmScaling::truncateOnly);
    return margin.kind == LengthNumber::twips ? low32(margin.number) : -1;
}

// One row per margin property, in the order of Side: the side's block, its
// fixed-part field and mask bit.
struct MarginRow {
    Side side;
    PropertyId property;
    std::uint32_t block;
    std::size_t field;
    std::uint32_t bit;
};
constexpr MarginRow kMarginRows[] = {
    {kLeft, prop::marginLeft, blockCode::marginLeft, rec::leftIndent, paraBit::leftIndent},
    {kTop, prop::marginTop, blockCode::marginTop, rec::spaceBefore, paraBit::spaceBefore},
    {kRight, prop::marginRight, blockCode::marginRight, rec::rightIndent, paraBit::rightIndent},
    {kBottom, prop::marginBottom, blockCode::marginBottom, rec::spaceAfter, paraBit::spaceAfter},
};
static_assert(indexedBySide(kMarginRows), "kMarginRows is indexed by Side");

constexpr PropertyRows kMarginRowOf(kMarginRows);
static_assert(kMarginRowOf.valid(), "one row per margin property");

// list-style-type -> listType and, for bullets, bulletChar. Every keyword
// not listed (decimal, the other numbering systems, inherit, ...) numbers
// with decimals.
struct ListRow {
    ValueId keyword;
    std::uint16_t listType;
    std::uint8_t bulletChar;
};
constexpr ListRow kListRows[] = {
    {value::disc, listKind::bulleted, bullet::disc},     {value::circle, listKind::bulleted, bullet::circle},
    {value::square, listKind::bulleted, bullet::square}, {value::lowerRoman, listKind::lowerRoman, 0},
    {value::upperRoman, listKind::upperRoman, 0},        {value::lowerAlpha, listKind::lowerAlpha, 0},
    {value::lowerLatin, listKind::lowerAlpha, 0},        {value::upperAlpha, listKind::upperAlpha, 0},
    {value::upperLatin, listKind::upperAlpha, 0},
};

// What a paragraph row works on: the record, the sink for blocks, the
// property's cascaded text, and the paragraph flags gathered so far.
struct ParagraphInput {
    RecordImage& record;
    RecordSink& sink;
    std::string_view text;
    std::uint16_t& flags;
};

ValueId keywordOf(std::string_view text) {
    return text.empty() ? 0 : lookupValueId(text);
}

void textAlign(const ParagraphInput& in) {
    switch (keywordOf(in.text)) {
        case value::right:
            in.flags = paraFlag::alignRight;
            break;
        case value::center:
            in.flags = paraFlag::alignCenter;
            break;
        case value::justify:
            in.flags = paraFlag::alignJustify;
            break;
        default:
            break;
    }
}

// Runs after text-align: it adds to or clears from the alignment's flags.
void pageBreakInside(const ParagraphInput& in) {
    const ValueId pageBreak = keywordOf(in.text);
    if (pageBreak == value::avoid) in.flags |= paraFlag::keepTogether;
    if (pageBreak == value::always) in.flags &= static_cast<std::uint16_t>(~paraFlag::keepTogether);
}

// normal is 100 percent; an absolute length is an exact height in twips.
void lineHeight(const ParagraphInput& in) {
    if (in.text.empty()) return;
    std::optional<std::int64_t> spacing;
    if (equalsIgnoringAsciiCase(in.text, "normal")) {
        spacing = 100;
    } else {
        const LengthNumber height = lengthNumber(parseLength(in.text), EmScaling::truncateThenHundredfold);
        if (height.kind == LengthNumber::twips) spacing = height.number | lineSpacingBit::exact;
        if (height.kind == LengthNumber::relative) spacing = height.number;
    }
    if (!spacing) return;
    in.record.setU16(rec::lineSpacing, low16(*spacing));
    in.record.markPara(paraBit::lineSpacing);
}

// An absolute indent is the field; em and percentages the indent block.
void textIndent(const ParagraphInput& in) {
    if (in.text.empty()) return;
    const LengthNumber indent = lengthNumber(parseLength(in.text), EmScaling::hundredfoldThenTruncate);
    if (indent.kind == LengthNumber::twips) {
        in.record.setU16(rec::firstIndent, low16(indent.number));
        in.record.markPara(paraBit::firstIndent);
    } else if (indent.kind == LengthNumber::relative) {
        appendNumberBlock(in.sink, blockCode::firstLineIndent, blockArgument::relative, low32(indent.number));
    }
}

struct ParagraphRow {
    PropertyId property;
    void (*convert)(const ParagraphInput&);
    bool outsideBoxOnly;  // not read in box mode
};

// One row per property, read in this order (page-break-inside after
// text-align, whose flags it changes).
constexpr ParagraphRow kParagraphRows[] = {
    {prop::textAlign, textAlign, false},
    {prop::pageBreakInside, pageBreakInside, false},
    {prop::lineHeight, lineHeight, false},
    {prop::textIndent, textIndent, true},
};
static_assert(kParagraphRows[0].property == prop::textAlign &&
                  kParagraphRows[1].property == prop::pageBreakInside,
              "page-break-inside changes the flags text-align set");

// white-space -> the code of its block.
std::uint32_t whiteSpaceCodeOf(ValueId keyword) {
    switch (keyword) {
        case value::normal:
            return whiteSpaceCode::normal;
        case value::pre:
            return whiteSpaceCode::pre;
        case value::nowrap:
            return whiteSpaceCode::nowrap;
        default:
            return 0;
    }
}

}  // namespace

// Reads text-align, page-break-inside, line-height, and outside box mode
// text-indent, the borders, margins and width; then white-space. Values it
// cannot use leave their fields and mask bits untouched.
void CssToRecordConversion::convertParagraph() {
    RecordImage& record = image();
    std::uint16_t flags = 0;
    for (const ParagraphRow& row : kParagraphRows) {
        if (row.outsideBoxOnly && boxMode_) continue;
        row.convert(ParagraphInput{record, sink_, cascadedText(row.property), flags});
    }
    if (flags != 0) {
        record.setU16(rec::paraFlags, flags);
        record.markPara(paraBit::paraFlags);
    }

    if (!boxMode_) {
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

    const std::uint32_t whiteSpace = whiteSpaceCodeOf(valueKeyword(prop::whiteSpace));
    if (whiteSpace != 0) appendBlockHeader(sink_, ext::headerSize, blockCode::whiteSpace, whiteSpace);
}

namespace {

// The margin length of each side from `declarations`, later ones overriding
// earlier ones; a side not given has value -1 and no unit. The observer (may
// be null) is told of each margin declaration read.
std::array<LengthValue, kSideCount> collectMargins(const BorrowedDeclarationList& declarations,
                                                   ConversionReadObserver* observer) {
    std::array<LengthValue, kSideCount> sides;
    for (LengthValue& side : sides) side.value = -1;
    for (const Declaration* declaration : declarations) {
        if (declaration == nullptr) continue;
        const MarginRow* row = kMarginRowOf.find(declaration->propertyId());
        if (row == nullptr) continue;
        if (observer != nullptr) observer->propertyRead(declaration->propertyId());
        const LengthValue length = parseLength(declaration->valueText());
        sides[row->side] = {length.value, length.unit, {}};
    }
    return sides;
}

}  // namespace

// Reads the four margin sides from the collected declarations, later ones
// overriding earlier ones. Equal sides become the fixed-part fields (and in
// box mode one all-sides block, even when no margin was given); differing
// sides each get their own block. Without any collected declaration: nothing.
void CssToRecordConversion::convertMargins() {
    const BorrowedDeclarationList* declarations = collected();
    if (declarations == nullptr) return;
    const std::array<LengthValue, kSideCount> sides = collectMargins(*declarations, readObserver_);

    // Sides are equal by number and unit; a size keyword's text is not compared.
    bool allEqual = true;
    for (std::size_t side = 1; side < kSideCount; ++side) {
        allEqual =
            allEqual && sides[side].value == sides[kLeft].value && sides[side].unit == sides[kLeft].unit;
    }
    std::array<std::int32_t, kSideCount> twips{};
    if (allEqual) {
        twips.fill(marginTwips(sides[kLeft]));
        if (boxMode_) appendNumberBlock(sink_, blockCode::marginAll, blockArgument::twips, twips[kLeft]);
    } else {
        for (std::size_t side = 0; side < kSideCount; ++side) {
            twips[side] = marginTwips(sides[side]);
            if (twips[side] >= 0) {
                appendNumberBlock(sink_, kMarginRows[side].block, blockArgument::twips, twips[side]);
            }
        }
    }

    RecordImage& record = image();
    for (std::size_t side = 0; side < kSideCount; ++side) {
        if (twips[side] < 0) continue;
        record.setU16(kMarginRows[side].field, static_cast<std::uint16_t>(twips[side]));
        record.markPara(kMarginRows[side].bit);
    }
}

// Reads width: an absolute length in twips, an em or percent number
// truncated; appends the width block when the number, as the 32-bit
// payload, is not negative.
void CssToRecordConversion::convertWidth() {
    const std::string_view text = cascadedText(prop::width);
    if (text.empty()) return;
    const LengthNumber width = lengthNumber(parseLength(text), EmScaling::truncateOnly);
    if (width.kind == LengthNumber::none) return;
    const std::uint32_t kind =
        width.kind == LengthNumber::twips ? blockArgument::twips : blockArgument::relative;
    if (low32(width.number) >= 0) appendNumberBlock(sink_, blockCode::width, kind, low32(width.number));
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
        record.setU16(rec::listAux5, listDefault::bulletedAux5);
        record.markPara(paraBit::bulletChar | paraBit::listAux5);
    } else {
        record.setU16(rec::listAux3, listDefault::numberedAux3);
        record.setU16(rec::listAux1, listDefault::numberedAux1);
        record.setU16(rec::listAux5, listDefault::numberedAux5);
        record.markPara(paraBit::numberedList | paraBit::listAux5);
    }
    const bool outside = valueKeyword(prop::listStylePosition) == value::outside;
    record.setU8(rec::listSeparator, outside ? separatorChar::tab : separatorChar::space);
    record.markPara(paraBit::listSeparator);
}

}  // namespace cssfilter
