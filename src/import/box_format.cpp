// Borders, padding and the table box: the per-side collectors over the
// collected declarations, and the 32-byte box payload of table-like styles.
#include <array>

#include "import/record_conversion.h"
#include "import/value_reading.h"
#include "vocab/colors.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

// Line styles while collecting borders.
constexpr int kStyleNotGiven = 0;
constexpr int kStyleNoLine = 2;
constexpr int kStyleSingle = 6;
constexpr int kStyleDouble = 7;

// What a border declaration addresses: its side, and which of width and
// style it sets.
struct BorderProperty {
    PropertyId property;
    Side side;
    bool setsWidth;
    bool setsStyle;
};
constexpr BorderProperty kBorderProperties[] = {
    {prop::borderTopStyle, kTop, false, true},
    {prop::borderRightStyle, kRight, false, true},
    {prop::borderBottomStyle, kBottom, false, true},
    {prop::borderLeftStyle, kLeft, false, true},
    {prop::borderTopWidth, kTop, true, false},
    {prop::borderRightWidth, kRight, true, false},
    {prop::borderBottomWidth, kBottom, true, false},
    {prop::borderLeftWidth, kLeft, true, false},
    {prop::borderTop, kTop, true, true},
    {prop::borderRight, kRight, true, true},
    {prop::borderBottom, kBottom, true, true},
    {prop::borderLeft, kLeft, true, true},
};

const BorderProperty* borderPropertyOf(PropertyId id) {
    for (const BorderProperty& row : kBorderProperties) {
        if (row.property == id) return &row;
    }
    return nullptr;
}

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

constexpr std::uint16_t kSideFlag[kSideCount] = {borderBit::left, borderBit::top, borderBit::right,
                                                 borderBit::bottom};

// The side a padding property addresses; false for any other property.
bool paddingSideOf(PropertyId id, Side& side) {
    switch (id) {
        case prop::paddingTop:
            side = kTop;
            return true;
        case prop::paddingRight:
            side = kRight;
            return true;
        case prop::paddingBottom:
            side = kBottom;
            return true;
        case prop::paddingLeft:
            side = kLeft;
            return true;
        default:
            return false;
    }
}

}  // namespace

// An empty text gives width 1 and no line; otherwise a width is the whole
// text read as one length in twips and a shorthand's style a single line,
// and a style property's text is its line style. Each declaration writes only
// the fields its property sets.
BorderCollection collectBorders(const BorrowedDeclarationList* declarations,
                                ConversionReadObserver* observer) {
    BorderCollection result;
    if (declarations == nullptr) return result;

    std::array<std::int32_t, kSideCount> width{-1, -1, -1, -1};
    std::array<int, kSideCount> style{kStyleNotGiven, kStyleNotGiven, kStyleNotGiven, kStyleNotGiven};
    for (const Declaration* declaration : *declarations) {
        if (declaration == nullptr) continue;
        const BorderProperty* row = borderPropertyOf(declaration->propertyId());
        if (row == nullptr) continue;
        if (observer != nullptr) observer->propertyRead(row->property);
        const std::string_view text = declaration->valueText();
        if (text.empty()) {
            if (row->setsWidth) width[row->side] = 1;
            if (row->setsStyle) style[row->side] = kStyleNoLine;
        } else if (row->setsWidth) {
            width[row->side] = low32(toTwips(parseLength(text)));
            if (row->setsStyle) style[row->side] = kStyleSingle;
        } else {
            style[row->side] = lineStyleOf(text);
        }
    }

    bool haveCommon = false;
    int common = kStyleNotGiven;
    for (int side = 0; side < kSideCount; ++side) {
        if (width[side] < 0) {
            width[side] = -1;  // a size keyword (-220) counts as not given, too
            continue;
        }
        result.given = true;
        if (width[side] > 0 && style[side] == kStyleNoLine) width[side] = 0;
        if (width[side] == 0) continue;
        const std::uint32_t visible = static_cast<std::uint32_t>(width[side]);
        if (!haveCommon) {
            haveCommon = true;
            result.minWidth = visible;
            common = style[side];
        } else {
            if (visible < result.minWidth) result.minWidth = visible;
            if (style[side] != common) common = kStyleSingle;
        }
        result.sideFlags |= kSideFlag[side];
    }
    result.width = width;
    if (result.given) result.sideFlags |= common == kStyleDouble ? borderBit::doubleLine : borderBit::single;
    return result;
}

// A side takes its padding in twips for an absolute unit and -1 (not
// given) for anything else; declarations with an empty text are skipped.
PaddingCollection collectPadding(const BorrowedDeclarationList* declarations,
                                 ConversionReadObserver* observer) {
    PaddingCollection result;
    if (declarations == nullptr) return result;
    for (const Declaration* declaration : *declarations) {
        if (declaration == nullptr) continue;
        Side side = kLeft;
        if (!paddingSideOf(declaration->propertyId(), side)) continue;
        if (observer != nullptr) observer->propertyRead(declaration->propertyId());
        if (declaration->valueText().empty()) continue;
        const LengthValue length = parseLength(declaration->valueText());
        result.padding[side] = isAbsoluteUnit(length.unit) ? low32(toTwips(length)) : -1;
    }
    for (std::int32_t padding : result.padding) result.given = result.given || padding != -1;
    return result;
}

namespace {

// Box payload layout after the 20-byte display header (the public header's).
namespace box {
constexpr std::size_t border = CSSF_BOX_BORDER_LEFT;            // u16 per side, left, top, right, bottom
constexpr std::size_t padding = CSSF_BOX_PADDING_LEFT;          // u16 per side
constexpr std::size_t background = CSSF_BOX_BACKGROUND;         // u32
constexpr std::size_t verticalAlign = CSSF_BOX_VERTICAL_ALIGN;  // u8
constexpr std::size_t mask = CSSF_BOX_MASK;                     // u32
constexpr std::uint16_t defaultSidePadding = 30;                // left and right when not given
constexpr std::uint32_t borderBit[kSideCount] = {CSSF_BOXM_BORDER_LEFT, CSSF_BOXM_BORDER_TOP,
                                                 CSSF_BOXM_BORDER_RIGHT, CSSF_BOXM_BORDER_BOTTOM};
constexpr std::uint32_t paddingBit[kSideCount] = {CSSF_BOXM_PADDING_LEFT, CSSF_BOXM_PADDING_TOP,
                                                  CSSF_BOXM_PADDING_RIGHT, CSSF_BOXM_PADDING_BOTTOM};
constexpr std::uint32_t backgroundNotColour = CSSF_BOXM_BACKGROUND_NOT_COLOR;
constexpr std::uint32_t always = CSSF_BOXM_ALWAYS;
}  // namespace box

}  // namespace

// Writes the box payload (border widths, paddings, background, vertical
// alignment and their presence mask) right after the display block header,
// then the margins and the width.
void CssToRecordConversion::convertBox() {
    std::uint8_t payload[boxBlock::payloadSize] = {};
    std::uint32_t mask = 0;
    writeU16(payload, box::padding + 2 * kLeft, box::defaultSidePadding);
    writeU16(payload, box::padding + 2 * kRight, box::defaultSidePadding);

    const BorderCollection borders = collectBorders(collected(), readObserver_);
    if (borders.given) {
        for (int side = 0; side < kSideCount; ++side) {
            if (borders.width[side] <= 0) continue;
            writeU16(payload, box::border + 2 * side, static_cast<std::uint16_t>(borders.width[side]));
            mask |= box::borderBit[side];
        }
    }

    const std::string_view background = cascadedText(prop::backgroundColor);
    std::uint32_t colour = hostColor::window;
    if (!background.empty()) {
        const std::int32_t parsed = parseColor(background);
        if (parsed == -1) {
            mask |= box::backgroundNotColour;
        } else {
            colour = static_cast<std::uint32_t>(parsed);
        }
    }
    writeU32(payload, box::background, colour);

    const ValueId align = valueKeyword(prop::verticalAlign);
    writeU8(payload, box::verticalAlign, align == value::middle ? 1 : align == value::bottom ? 2 : 0);
    mask |= box::always;

    const PaddingCollection paddings = collectPadding(collected(), readObserver_);
    if (paddings.given) {
        for (int side = 0; side < kSideCount; ++side) {
            if (paddings.padding[side] < 0) continue;
            writeU16(payload, box::padding + 2 * side, static_cast<std::uint16_t>(paddings.padding[side]));
            mask |= box::paddingBit[side];
        }
    }

    writeU32(payload, box::mask, mask);
    sink_.appendToRecord(payload, sizeof payload);

    convertMargins();
    convertWidth();
}

}  // namespace cssfilter
