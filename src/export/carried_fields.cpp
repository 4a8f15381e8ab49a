/*
 * Lists the fields a round trip can compare in one constant table and judges, row by row, whether
 * a style states them. The check takes the fixed part before and after base reduction and rules
 * out unmasked character fields, then values never written, then fields reduction changed.
 */
#include "export/carried_fields.h"

#include <cstring>
#include <iterator>

#include "hostformats/hostrecords.h"

namespace cssfilter {

namespace {

// A zero in the last column marks a paragraph field, which skips the charMask test in statesField.
constexpr CarriedField kCarried[] = {
    {"paraFlags", rec::paraFlags, 2, FieldForm::bits, 0},
    {"leftIndent", rec::leftIndent, 2, FieldForm::signedNumber, 0},
    {"rightIndent", rec::rightIndent, 2, FieldForm::signedNumber, 0},
    {"spaceBefore", rec::spaceBefore, 2, FieldForm::signedNumber, 0},
    {"spaceAfter", rec::spaceAfter, 2, FieldForm::signedNumber, 0},
    {"lineSpacing", rec::lineSpacing, 2, FieldForm::bits, 0},
    {"borderFlags", rec::borderFlags, 2, FieldForm::bits, 0},
    {"borderWidth", rec::borderWidth, 2, FieldForm::unsignedNumber, 0},
    {"listType", rec::listType, 2, FieldForm::unsignedNumber, 0},
    {"faceName", rec::faceName, rec::faceNameBytes, FieldForm::text, charBit::faceName},
    {"fontHeight", rec::fontHeight, 2, FieldForm::signedNumber, charBit::fontHeight},
    {"fontWeight", rec::fontWeight, 2, FieldForm::signedNumber, charBit::fontWeight},
    {"italic", rec::italic, 1, FieldForm::unsignedNumber, charBit::italic},
    {"underline", rec::underline, 1, FieldForm::unsignedNumber, charBit::underline},
    {"strikeout", rec::strikeout, 1, FieldForm::unsignedNumber, charBit::strikeout},
    {"textColor", rec::textColor, 4, FieldForm::bits, charBit::textColor},
    {"backColor", rec::backColor, 4, FieldForm::bits, charBit::backColor},
};

// The value a row leaves unwritten whatever the base says.
bool neverWritten(const std::uint8_t* record, const CarriedField& field) {
    // Reduction resets listType to this same value, so the byte comparison in statesField could
    // not tell it from a stated one.
    if (field.offset == rec::listType) return readU16(record, rec::listType) == listKind::none;
    if (field.offset == rec::textColor) return readU32(record, rec::textColor) == hostColor::automatic;
    if (field.offset == rec::backColor) {
        const std::uint32_t back = readU32(record, rec::backColor);
        return back == hostColor::none || back == readU32(record, rec::textColor);
    }
    return false;
}

}  // namespace

CarriedFields carriedFields() {
    // Both pointers refer to the static table, so the range stays valid for the whole run.
    return {std::begin(kCarried), std::end(kCarried)};
}

bool statesField(const std::uint8_t* unreduced, const std::uint8_t* reduced, const CarriedField& field) {
    // The mask is read before reduction, which clears the bits of inherited fields. Paragraph
    // styles state character fields whatever their mask says.
    const bool paragraph = readU16(unreduced, rec::styleKind) == styleKind::paragraph;
    if (!paragraph && field.charBit != 0 && (readU32(unreduced, rec::charMask) & field.charBit) == 0)
        return false;
    if (neverWritten(unreduced, field)) return false;
    // Unchanged bytes mean the field survived reduction. A lineSpacing of 100 becomes 0 there even
    // when the base differs, so it counts as not stated.
    return std::memcmp(unreduced + field.offset, reduced + field.offset, field.width) == 0;
}

}  // namespace cssfilter
