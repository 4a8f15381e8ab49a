// Borders, padding and the table box: the per-side collectors over the
// collected declarations, and the 32-byte box payload of table-like styles.
#include <array>
#include <iterator>

#include "import/property_rows.h"
#include "import/record_conversion.h"
#include "import/value_reading.h"
#include "vocab/colors.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

// Where each side lands, one row per side in the order of Side: its
// borderFlags bit, and its border and padding fields and mask bits in the box
// payload.
struct SideFields {
    Side side;
    std::uint16_t borderFlag;
    std::size_t boxBorder;
    std::uint32_t boxBorderBit;
    std::size_t boxPadding;
    std::uint32_t boxPaddingBit;
};
constexpr SideFields kSides[] = {
    {kLeft, borderBit::left, boxBlock::borderLeft, boxBit::borderLeft, boxBlock::paddingLeft,
     boxBit::paddingLeft},
    {kTop, borderBit::top, boxBlock::borderTop, boxBit::borderTop, boxBlock::paddingTop, boxBit::paddingTop},
    {kRight, borderBit::right, boxBlock::borderRight, boxBit::borderRight, boxBlock::paddingRight,
     boxBit::paddingRight},
    {kBottom, borderBit::bottom, boxBlock::borderBottom, boxBit::borderBottom, boxBlock::paddingBottom,
     boxBit::paddingBottom},
};
static_assert(indexedBySide(kSides), "kSides is indexed by Side");

// Line styles while collecting borders.
constexpr int kStyleNotGiven = 0;
constexpr int kStyleNoLine = 2;
constexpr int kStyleSingle = 6;
constexpr int kStyleDouble = 7;

// One side while collecting: -1 is a width not given.
struct BorderSide {
    std::int32_t width = -1;
    int style = kStyleNotGiven;
};

// Line style of a border-style keyword: a single line for every visible
// style, a double line for double, no line for none, hidden and the rest.
int lineStyleOf(std::string_view text) {
    switch (lookupValueId(text)) {
        case value::dotted:
        case value::dashed:
        case value::solid:
        case value::groove:
        case value::ridge:
        case value::inset:
        case value::outset:
        case value::medium:
        case value::thin:
        case value::thick:
            return kStyleSingle;
        case value::double_:
            return kStyleDouble;
        default:
            return kStyleNoLine;
    }
}

// The whole text read as one length: twips for an absolute unit; a size
// keyword (medium, ...) is no width at all; em, percentages and anything
// else are a width without a visible line.
std::int32_t borderWidthOf(std::string_view text) {
    const LengthValue length = parseLength(text);
    if (length.unit == UnitCode::SizeKeyword) return -1;
    const LengthNumber width = lengthNumber(length, EmScaling::truncateOnly);
    return width.kind == LengthNumber::twips ? low32(width.number) : 0;
}

// The three kinds of border declaration; an empty text gives width 1 and no
// line, each writing only the fields its property sets.
void borderStyle(BorderSide& side, std::string_view text) {
    side.style = text.empty() ? kStyleNoLine : lineStyleOf(text);
}
void borderWidth(BorderSide& side, std::string_view text) {
    side.width = text.empty() ? 1 : borderWidthOf(text);
}
// A one-side shorthand carries the first term of its value: a length, drawn
// as a single line.
void borderShorthand(BorderSide& side, std::string_view text) {
    side.width = text.empty() ? 1 : borderWidthOf(text);
    side.style = text.empty() ? kStyleNoLine : kStyleSingle;
}

struct BorderRow {
    PropertyId property;
    Side side;
    void (*read)(BorderSide&, std::string_view);
};
// One row per border property; border-style, border-width and the colours
// are not read.
constexpr BorderRow kBorderRows[] = {
    {prop::borderTopStyle, kTop, borderStyle},       {prop::borderRightStyle, kRight, borderStyle},
    {prop::borderBottomStyle, kBottom, borderStyle}, {prop::borderLeftStyle, kLeft, borderStyle},
    {prop::borderTopWidth, kTop, borderWidth},       {prop::borderRightWidth, kRight, borderWidth},
    {prop::borderBottomWidth, kBottom, borderWidth}, {prop::borderLeftWidth, kLeft, borderWidth},
    {prop::borderTop, kTop, borderShorthand},        {prop::borderRight, kRight, borderShorthand},
    {prop::borderBottom, kBottom, borderShorthand},  {prop::borderLeft, kLeft, borderShorthand},
};

struct PaddingRow {
    PropertyId property;
    Side side;
};
constexpr PaddingRow kPaddingRows[] = {
    {prop::paddingTop, kTop},
    {prop::paddingRight, kRight},
    {prop::paddingBottom, kBottom},
    {prop::paddingLeft, kLeft},
};

constexpr PropertyRows kBorderRowOf(kBorderRows);
constexpr PropertyRows kPaddingRowOf(kPaddingRows);
static_assert(kBorderRowOf.valid(), "one row per border property");
static_assert(kPaddingRowOf.valid(), "one row per padding property");

// Resolves the collected sides, left to right to bottom: a visible side has
// a positive width and a line; the common style is that of the first visible
// side, or a single line once two differ.
BorderCollection resolveBorders(std::array<BorderSide, kSideCount> sides) {
    BorderCollection result;
    bool haveCommon = false;
    int common = kStyleNotGiven;
    for (const SideFields& fields : kSides) {
        BorderSide& side = sides[fields.side];
        if (side.width < 0) {
            side.width = -1;  // a size keyword counts as not given, like a negative length
            continue;
        }
        result.given = true;
        if (side.width > 0 && side.style == kStyleNoLine) side.width = 0;
        if (side.width == 0) continue;
        const std::uint32_t visible = static_cast<std::uint32_t>(side.width);
        if (!haveCommon) {
            haveCommon = true;
            result.minWidth = visible;
            common = side.style;
        } else {
            if (visible < result.minWidth) result.minWidth = visible;
            if (side.style != common) common = kStyleSingle;
        }
        result.sideFlags |= fields.borderFlag;
    }
    for (const SideFields& fields : kSides) result.width[fields.side] = sides[fields.side].width;
    if (result.given) result.sideFlags |= common == kStyleDouble ? borderBit::doubleLine : borderBit::single;
    return result;
}

}  // namespace

BorderCollection collectBorders(const BorrowedDeclarationList* declarations,
                                ConversionReadObserver* observer) {
    if (declarations == nullptr) return {};
    std::array<BorderSide, kSideCount> sides{};
    for (const Declaration* declaration : *declarations) {
        if (declaration == nullptr) continue;
        const BorderRow* row = kBorderRowOf.find(declaration->propertyId());
        if (row == nullptr) continue;
        if (observer != nullptr) observer->propertyRead(row->property);
        row->read(sides[row->side], declaration->valueText());
    }
    return resolveBorders(sides);
}

// A side takes its padding in twips for an absolute unit and -1 (not
// given) for anything else; declarations with an empty text are skipped.
PaddingCollection collectPadding(const BorrowedDeclarationList* declarations,
                                 ConversionReadObserver* observer) {
    PaddingCollection result;
    if (declarations == nullptr) return result;
    for (const Declaration* declaration : *declarations) {
        if (declaration == nullptr) continue;
        const PaddingRow* row = kPaddingRowOf.find(declaration->propertyId());
        if (row == nullptr) continue;
        if (observer != nullptr) observer->propertyRead(row->property);
        if (declaration->valueText().empty()) continue;
        const LengthNumber padding =
            lengthNumber(parseLength(declaration->valueText()), EmScaling::truncateOnly);
        result.padding[row->side] = padding.kind == LengthNumber::twips ? low32(padding.number) : -1;
    }
    for (std::int32_t padding : result.padding) result.given = result.given || padding != -1;
    return result;
}

namespace {

// The box payload after the 20-byte display header, and its presence mask.
// Left and right padding are 30 when not given.
struct BoxPayload {
    std::array<std::uint8_t, boxBlock::payloadSize> bytes{};
    std::uint32_t mask = 0;

    BoxPayload() {
        writeU16(bytes.data(), boxBlock::paddingLeft, boxBlock::sidePaddingDefault);
        writeU16(bytes.data(), boxBlock::paddingRight, boxBlock::sidePaddingDefault);
    }
};

// What a box row works on: the payload, the conversion for cascaded texts,
// and the collected declarations (null when none) with the read observer.
struct BoxInput {
    BoxPayload& payload;
    const CssToRecordConversion& conversion;
    const BorrowedDeclarationList* declarations;
    ConversionReadObserver* observer;
};

// Each visible border side: its width and mask bit.
void boxBorders(const BoxInput& in) {
    const BorderCollection borders = collectBorders(in.declarations, in.observer);
    if (!borders.given) return;
    for (const SideFields& fields : kSides) {
        const std::int32_t width = borders.width[fields.side];
        if (width <= 0) continue;
        writeU16(in.payload.bytes.data(), fields.boxBorder, static_cast<std::uint16_t>(width));
        in.payload.mask |= fields.boxBorderBit;
    }
}

// The window colour without a background or with one that is not a colour,
// which is also flagged in the mask.
void boxBackground(const BoxInput& in) {
    const std::string_view text = in.conversion.cascadedText(prop::backgroundColor);
    std::uint32_t colour = hostColor::window;
    if (!text.empty()) {
        const std::int32_t parsed = parseColor(text);
        if (parsed == -1) {
            in.payload.mask |= boxBit::backgroundNotColor;
        } else {
            colour = static_cast<std::uint32_t>(parsed);
        }
    }
    writeU32(in.payload.bytes.data(), boxBlock::background, colour);
}

// middle 1, bottom 2, anything else (top included) 0; the mask bit that is
// always set goes with it.
void boxVerticalAlign(const BoxInput& in) {
    const std::string_view text = in.conversion.cascadedText(prop::verticalAlign);
    const ValueId align = text.empty() ? 0 : lookupValueId(text);
    writeU8(in.payload.bytes.data(), boxBlock::verticalAlign,
            align == value::middle   ? boxAlign::middle
            : align == value::bottom ? boxAlign::bottom
                                     : boxAlign::top);
    in.payload.mask |= boxBit::always;
}

// Each side with a padding of 0 or more: its padding and mask bit.
void boxPadding(const BoxInput& in) {
    const PaddingCollection paddings = collectPadding(in.declarations, in.observer);
    if (!paddings.given) return;
    for (const SideFields& fields : kSides) {
        const std::int32_t padding = paddings.padding[fields.side];
        if (padding < 0) continue;
        writeU16(in.payload.bytes.data(), fields.boxPadding, static_cast<std::uint16_t>(padding));
        in.payload.mask |= fields.boxPaddingBit;
    }
}

// The parts of the payload in the order they are read; each writes its own
// fields and mask bits.
constexpr void (*kBoxRows[])(const BoxInput&) = {boxBorders, boxBackground, boxVerticalAlign, boxPadding};

}  // namespace

// Writes the box payload (border widths, paddings, background, vertical
// alignment and their presence mask) right after the display block header,
// then the margins and the width.
void CssToRecordConversion::convertBox() {
    BoxPayload payload;
    for (auto* row : kBoxRows) row(BoxInput{payload, *this, collected(), readObserver_});
    writeU32(payload.bytes.data(), boxBlock::mask, payload.mask);
    sink_.appendToRecord(payload.bytes.data(), payload.bytes.size());

    convertMargins();
    convertWidth();
}

}  // namespace cssfilter
