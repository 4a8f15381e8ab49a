#include "export/base_reduction.h"

#include <array>
#include <cstring>

namespace cssfilter {

namespace {

// One compared field: where it is, how wide, what it is reset to when it
// equals the base's, and the charMask bit cleared with it (0 for none).
struct ReducedField {
    std::size_t offset;
    std::size_t width;  // 1, 2 or 4 bytes
    std::uint32_t resetValue;
    std::uint32_t charMaskBit;
};

// In the order of the host's reduction table; faceName is compared apart.
constexpr ReducedField kReducedFields[] = {
    {rec::fontHeight, 2, 0, charBit::fontHeight},
    {rec::fontWeight, 2, 0, charBit::fontWeight},
    {rec::italic, 1, 0, charBit::italic},
    {rec::underline, 1, 0, charBit::underline},
    {rec::strikeout, 1, 0, charBit::strikeout},
    {rec::textColor, 4, hostColor::automatic, charBit::textColor},
    {rec::backColor, 4, hostColor::none, charBit::backColor},
    {rec::paraFlags, 2, 0, 0},
    {rec::leftIndent, 2, 0, 0},
    {rec::rightIndent, 2, 0, 0},
    {rec::firstIndent, 2, 0, 0},
    {rec::spaceBefore, 2, 0, 0},
    {rec::spaceAfter, 2, 0, 0},
    {rec::lineSpacing, 2, 0, 0},
    {rec::borderFlags, 2, 0, 0},
    {rec::borderWidth, 2, 0, 0},
    {rec::borderDistance, 2, 0, 0},
    {rec::listType, 2, listKind::none, 0},
    {rec::listAux1, 2, 0, 0},
    {rec::listAux2, 2, 0, 0},
    {rec::listAux4, 2, 0, 0},
    {rec::listAux5, 2, 0, 0},
    {rec::bulletChar, 1, 0, 0},
    {rec::listAux6, 2, 0, 0},
};

using FixedPart = std::array<std::uint8_t, rec::fixedPartSize>;

// The face name's text: its bytes up to the first NUL, at most 32 of them.
std::size_t faceNameLength(const std::uint8_t* fixed) {
    const void* nul = std::memchr(fixed + rec::faceName, 0, rec::faceNameBytes);
    return nul == nullptr
               ? rec::faceNameBytes
               : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (fixed + rec::faceName));
}

bool sameFaceName(const std::uint8_t* a, const std::uint8_t* b) {
    const std::size_t length = faceNameLength(a);
    return length == faceNameLength(b) && std::memcmp(a + rec::faceName, b + rec::faceName, length) == 0;
}

// The field's bytes in both records are equal (a short loop: the fields are
// one to four bytes wide).
bool sameField(const std::uint8_t* a, const std::uint8_t* b, const ReducedField& field) {
    for (std::size_t i = 0; i < field.width; ++i) {
        if (a[field.offset + i] != b[field.offset + i]) return false;
    }
    return true;
}

void clearCharMaskBit(StyleRecordView& record, std::uint32_t bit) {
    if (bit != 0) record.setU32(rec::charMask, record.charMask() & ~bit);
}

void writeField(StyleRecordView& record, const ReducedField& field, std::uint32_t value) {
    switch (field.width) {
        case 1:
            record.setU8(field.offset, static_cast<std::uint8_t>(value));
            break;
        case 2:
            record.setU16(field.offset, static_cast<std::uint16_t>(value));
            break;
        default:
            record.setU32(field.offset, value);
            break;
    }
}

}  // namespace

ReductionResult reduceAgainstBase(StyleRecordView& record, const StyleRecordView& base) {
    FixedPart baseFixed;
    std::memcpy(baseFixed.data(), base.bytes(), baseFixed.size());
    ReductionResult result;

    if (sameFaceName(record.bytes(), baseFixed.data())) {
        std::memset(record.bytes() + rec::faceName, 0, rec::faceNameBytes);
        std::memset(record.bytes() + rec::faceNameW, 0, rec::faceNameWBytes);
        clearCharMaskBit(record, charBit::faceName);
    }
    for (const ReducedField& field : kReducedFields) {
        if (!sameField(record.bytes(), baseFixed.data(), field)) continue;
        if (field.offset == rec::italic) result.italicInherited = true;
        if (field.offset == rec::borderDistance) result.borderDistanceInherited = true;
        writeField(record, field, field.resetValue);
        clearCharMaskBit(record, field.charMaskBit);
    }
    if (record.u16(rec::lineSpacing) == 100) record.setU16(rec::lineSpacing, 0);
    return result;
}

}  // namespace cssfilter
