/*
 * Turns one reduced style record into CSS declarations by running a fixed table of small functions
 * over it. A `Row` gives them read access to the record as it stands after and before base
 * reduction, and builds and appends what they state. `appendDeclarations` makes one `Row` and
 * calls the table's entries from first to last, so table order is output order. No function reads
 * what another has added; they share only the `Row`.
 */
#include "export/declaration_rows.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "export/value_format.h"
#include "hostformats/hostrecords.h"
#include "model/model_factory.h"
#include "platform/win32.h"

namespace cssfilter {

namespace {

// Field access for the rows, and the declarations they make.
class Row {
  public:
    Row(const ConversionInput& input, const ModelFactory& factory, DeclarationList& out)
        : in_(input), factory_(factory), out_(out) {}
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    std::uint8_t u8(std::size_t offset) const { return readU8(in_.reduced, offset); }
    std::uint16_t u16(std::size_t offset) const { return readU16(in_.reduced, offset); }
    std::int16_t i16(std::size_t offset) const { return readI16(in_.reduced, offset); }
    std::uint32_t u32(std::size_t offset) const { return readU32(in_.reduced, offset); }
    // Reduction resets a field that equals the base's, so a value needed by an attribute that is
    // still stated has to be read from here.
    std::uint8_t unreducedU8(std::size_t offset) const { return readU8(in_.unreduced, offset); }
    std::uint16_t unreducedU16(std::size_t offset) const { return readU16(in_.unreduced, offset); }
    std::int16_t unreducedI16(std::size_t offset) const { return readI16(in_.unreduced, offset); }
    std::uint32_t unreducedU32(std::size_t offset) const { return readU32(in_.unreduced, offset); }
    const ReductionResult& inherited() const { return in_.inherited; }

    // A character attribute is stated when its charMask bit is set, and
    // always by a paragraph style.
    bool states(std::uint32_t charMaskBit) const {
        // Reduction clears the charMask bit together with the field, so an inherited attribute of
        // a character style fails here. A paragraph style passes regardless, which is why the rows
        // also test for the reset value: an inherited fontWeight is 0 and adds nothing.
        return (u32(rec::charMask) & charMaskBit) != 0 || u16(rec::styleKind) == styleKind::paragraph;
    }

    const std::uint8_t* reduced() const { return in_.reduced; }

    void add(PropertyId id, const char* text) { out_.append(factory_.createDeclaration(id, text)); }
    void add(PropertyId id, const ValueText& text) { add(id, text.c_str()); }

  private:
    // References only: input, factory and list must outlive the Row.
    const ConversionInput& in_;
    const ModelFactory& factory_;
    DeclarationList& out_;
};

// Row 1.
void textAlign(Row& r) {
    // paraFlags is reduced as one word, so the alignment survives here when any other bit of the
    // word differs from the base's.
    switch (r.u16(rec::paraFlags) & paraFlag::alignMask) {
        case paraFlag::alignRight:
            r.add(prop::textAlign, "right");
            break;
        case paraFlag::alignCenter:
            r.add(prop::textAlign, "center");
            break;
        case paraFlag::alignJustify:
            r.add(prop::textAlign, "justify");
            break;
        default:
            break;
    }
}

// Row 2.
void pageBreakInside(Row& r) {
    if (r.u16(rec::paraFlags) & paraFlag::keepTogether) r.add(prop::pageBreakInside, "avoid");
}

// Rows 3 to 6.
template <std::size_t field, PropertyId property>
void margin(Row& r) {
    // Zero is also what reduction leaves for an inherited field. The read is signed, so a negative
    // margin is passed on as such.
    if (r.i16(field) != 0) r.add(property, pointsText(r.i16(field)));
}

// Row 7.
void lineHeight(Row& r) {
    // Zero stands for an inherited spacing and also for 100, which reduction clears. Without the
    // exact bit the number is a percentage: 150 becomes 150%.
    const std::uint16_t spacing = r.u16(rec::lineSpacing);
    if (spacing == 0) return;
    if (spacing & lineSpacingBit::exact) {
        r.add(prop::lineHeight, pointsText(spacing & lineSpacingBit::valueMask));
    } else {
        ValueText text = formatScaled(spacing, 1);
        text.append('%');
        r.add(prop::lineHeight, text);
    }
}

// Rows 8 to 11: the width (from before reduction), then the style.
template <std::uint16_t side, PropertyId widthProperty, PropertyId styleProperty>
void border(Row& r) {
    // Flags and width are reduced separately. If the base has a left border of width 20 and the
    // style adds a right one of the same width, the flags stay but the reduced width is 0; only
    // the unreduced record still holds 20. All four sides share this width and the double-line
    // bit.
    const std::uint16_t flags = r.u16(rec::borderFlags);
    if ((flags & side) == 0) return;
    r.add(widthProperty, pointsText(r.unreducedU16(rec::borderWidth)));
    r.add(styleProperty, (flags & borderBit::doubleLine) ? "double" : "solid");
}

// Row 12: skipped when the distance is the base's.
void padding(Row& r) {
    // A distance of 0 can be a real value or a reset one, so the inherited flag decides, and a
    // stated 0 is written. Reduction never changes paraMask.
    if ((r.u32(rec::paraMask) & paraBit::borderDistance) == 0 || r.inherited().borderDistanceInherited)
        return;
    r.add(prop::padding, pointsText(r.u16(rec::borderDistance)));
}

// Row 13: bullet and first indent from before reduction.
void listStyle(Row& r) {
    const std::uint16_t type = r.u16(rec::listType);
    if (type == listKind::none) return;
    static const char* const numbered[] = {"decimal", "lower-alpha", "upper-alpha", "upper-roman",
                                           "lower-roman"};
    const char* typeText;
    // The range test keeps the index inside `numbered`, whose order must follow the listKind
    // values. Any other type counts as a bullet.
    if (type >= listKind::decimal && type <= listKind::lowerRoman) {
        typeText = numbered[type - listKind::decimal];
    } else {
        // A bullet equal to the base's is 0 in the reduced record and would wrongly come out as
        // square.
        typeText = r.unreducedU8(rec::bulletChar) == bullet::exportedAsDisc ? "disc" : "square";
    }
    r.add(prop::listStyleType, typeText);
    r.add(prop::listStylePosition, r.unreducedI16(rec::firstIndent) < 0 ? "outside" : "inside");
}

// Row 14: the ANSI face name up to its NUL, at most 32 bytes.
void fontFamily(Row& r) {
    if (!r.states(charBit::faceName)) return;
    const char* face = reinterpret_cast<const char*>(r.reduced() + rec::faceName);
    const void* nul = std::memchr(face, 0, rec::faceNameBytes);
    const std::size_t length =
        nul == nullptr ? rec::faceNameBytes : static_cast<std::size_t>(static_cast<const char*>(nul) - face);
    // An inherited name was zeroed by reduction, so its length is 0 here even when a paragraph
    // style passes the first test.
    if (length == 0) return;
    // One byte more than the field, since a name that fills it has no NUL of its own.
    char text[rec::faceNameBytes + 1];
    std::memcpy(text, face, length);
    text[length] = 0;
    r.add(prop::fontFamily, text);
}

// Row 15: fontHeight is minus the size in twips.
void fontSize(Row& r) {
    const std::int16_t height = r.i16(rec::fontHeight);
    if (!r.states(charBit::fontHeight) || height == 0) return;
    // A twip is a twentieth of a point: -240 gives 1200 over 100, that is 12pt. The product is
    // computed as int, so even -32768 does not overflow.
    ValueText text = formatScaled(height * -5, 100);
    text.append("pt");
    r.add(prop::fontSize, text);
}

// Row 16.
void fontWeight(Row& r) {
    const std::int16_t weight = r.i16(rec::fontWeight);
    // Only exactly 700 is bold; another nonzero weight, such as 400, gives normal.
    if (r.states(charBit::fontWeight) && weight != 0)
        r.add(prop::fontWeight, weight == 700 ? "bold" : "normal");
}

// Row 17: skipped when the italic flag is the base's.
void fontStyle(Row& r) {
    // Zero means both upright and reset. An upright style on an italic base must still write
    // "normal", which the inherited flag makes possible.
    if (!r.states(charBit::italic) || r.inherited().italicInherited) return;
    r.add(prop::fontStyle, r.u8(rec::italic) != 0 ? "italic" : "normal");
}

// Row 18.
void textDecoration(Row& r) {
    ValueText text;
    if (r.states(charBit::underline) && r.u8(rec::underline) != 0) text.append("underline ");
    if (r.states(charBit::strikeout) && r.u8(rec::strikeout) != 0) text.append("line-through");
    if (!text.empty()) r.add(prop::textDecoration, text);
}

// Row 19.
void color(Row& r) {
    const std::uint32_t text = r.u32(rec::textColor);
    // Automatic is also the reset value, so an inherited colour ends here.
    if (r.states(charBit::textColor) && text != hostColor::automatic) r.add(prop::color, colorText(text));
}

// Row 20: compared with the text colour from before reduction.
void backgroundColor(Row& r) {
    const std::uint32_t back = r.u32(rec::backColor);
    // An inherited text colour reads as automatic in the reduced record, and an equal background
    // would go unnoticed.
    if (!r.states(charBit::backColor) || back == hostColor::none || back == r.unreducedU32(rec::textColor))
        return;
    // Both values take the system's window colour at the time of export, so the text written
    // depends on the machine's settings.
    const bool window = back == hostColor::automatic || back == hostColor::window;
    r.add(prop::backgroundColor,
          colorText(window ? static_cast<std::uint32_t>(GetSysColor(COLOR_WINDOW)) : back));
}

// `number` serves only the compile-time check below; the calls go by position in the table.
struct ConversionRow {
    int number;
    void (*convert)(Row&);
};

// The rows in their order; each may add nothing, one or two declarations.
constexpr ConversionRow kConversionRows[] = {
    {1, textAlign},
    {2, pageBreakInside},
    {3, margin<rec::leftIndent, prop::marginLeft>},
    {4, margin<rec::rightIndent, prop::marginRight>},
    {5, margin<rec::spaceBefore, prop::marginTop>},
    {6, margin<rec::spaceAfter, prop::marginBottom>},
    {7, lineHeight},
    {8, border<borderBit::left, prop::borderLeftWidth, prop::borderLeftStyle>},
    {9, border<borderBit::right, prop::borderRightWidth, prop::borderRightStyle>},
    {10, border<borderBit::top, prop::borderTopWidth, prop::borderTopStyle>},
    {11, border<borderBit::bottom, prop::borderBottomWidth, prop::borderBottomStyle>},
    {12, padding},
    {13, listStyle},
    {14, fontFamily},
    {15, fontSize},
    {16, fontWeight},
    {17, fontStyle},
    {18, textDecoration},
    {19, color},
    {20, backgroundColor},
};
// Swapping rows 3 and 4 fails at index 2, where 4 is found instead of 3; a row dropped from the
// end fails the count.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(kConversionRows); ++i) {
        if (kConversionRows[i].number != static_cast<int>(i) + 1) return false;
    }
    return std::size(kConversionRows) == 20;
}
static_assert(rowsInOrder(), "the twenty rows, numbered in their order");

}  // namespace

// Adds to whatever `out` already holds. If a row throws, the declarations appended before it stay
// in the list.
void appendDeclarations(const ConversionInput& input, const ModelFactory& factory, DeclarationList& out) {
    Row row(input, factory, out);
    for (const ConversionRow& conversion : kConversionRows) conversion.convert(row);
}

}  // namespace cssfilter
