// Byte layouts shared with the host: the style record, its extension blocks,
// the style block that import returns and the document stream that export
// reads. Everything is little-endian and packed; 16-bit fields sit at odd
// offsets, so every access goes through the bytewise readers and writers
// below, never through a cast pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/filter_error.h"

namespace cssfilter {

// ---------------------------------------------------------------------------
// Little-endian readers and writers at a byte offset. The caller guarantees
// that offset + width bytes exist at `base`.

inline std::uint8_t readU8(const std::uint8_t* base, std::size_t offset) {
    return base[offset];
}

inline std::uint16_t readU16(const std::uint8_t* base, std::size_t offset) {
    return static_cast<std::uint16_t>(base[offset] | (base[offset + 1] << 8));
}

inline std::int16_t readI16(const std::uint8_t* base, std::size_t offset) {
    return static_cast<std::int16_t>(readU16(base, offset));
}

inline std::uint32_t readU32(const std::uint8_t* base, std::size_t offset) {
    return static_cast<std::uint32_t>(base[offset]) | (static_cast<std::uint32_t>(base[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(base[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(base[offset + 3]) << 24);
}

inline std::int32_t readI32(const std::uint8_t* base, std::size_t offset) {
    return static_cast<std::int32_t>(readU32(base, offset));
}

inline void writeU8(std::uint8_t* base, std::size_t offset, std::uint8_t value) {
    base[offset] = value;
}

inline void writeU16(std::uint8_t* base, std::size_t offset, std::uint16_t value) {
    base[offset] = static_cast<std::uint8_t>(value);
    base[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void writeI16(std::uint8_t* base, std::size_t offset, std::int16_t value) {
    writeU16(base, offset, static_cast<std::uint16_t>(value));
}

inline void writeU32(std::uint8_t* base, std::size_t offset, std::uint32_t value) {
    base[offset] = static_cast<std::uint8_t>(value);
    base[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    base[offset + 2] = static_cast<std::uint8_t>(value >> 16);
    base[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

inline void writeI32(std::uint8_t* base, std::size_t offset, std::int32_t value) {
    writeU32(base, offset, static_cast<std::uint32_t>(value));
}

// ---------------------------------------------------------------------------
// StyleRecord: fixed part of 274 bytes, the UTF-16 name at 274, then optional
// extension blocks; the next record starts recordSize bytes further on.

namespace rec {
constexpr std::size_t recordSize = 0;        // u32
constexpr std::size_t styleKind = 4;         // u16
constexpr std::size_t baseStyle = 8;         // u16, compared as i16
constexpr std::size_t fontHeight = 10;       // i16, -twips
constexpr std::size_t fontWeight = 18;       // i16
constexpr std::size_t italic = 20;           // u8
constexpr std::size_t underline = 21;        // u8
constexpr std::size_t strikeout = 22;        // u8
constexpr std::size_t faceName = 28;         // char[32], ANSI, NUL-padded
constexpr std::size_t faceNameW = 76;        // UTF-16[32]
constexpr std::size_t textColor = 142;       // u32 0x00BBGGRR
constexpr std::size_t backColor = 146;       // u32
constexpr std::size_t paraFlags = 150;       // u16
constexpr std::size_t leftIndent = 152;      // i16 twips
constexpr std::size_t rightIndent = 154;     // i16
constexpr std::size_t firstIndent = 156;     // i16
constexpr std::size_t spaceBefore = 158;     // i16
constexpr std::size_t spaceAfter = 160;      // i16
constexpr std::size_t lineSpacing = 162;     // u16
constexpr std::size_t borderFlags = 164;     // u16
constexpr std::size_t borderWidth = 166;     // u16 twips
constexpr std::size_t borderDistance = 168;  // u16 twips
constexpr std::size_t listType = 212;        // u16
constexpr std::size_t listAux1 = 214;        // u16
constexpr std::size_t listSeparator = 216;   // u8
constexpr std::size_t listAux2 = 217;        // u16 (odd offset)
constexpr std::size_t listAux3 = 219;        // u16 (odd offset)
constexpr std::size_t listAux4 = 221;        // u16 (odd offset)
constexpr std::size_t listAux5 = 223;        // u16 (odd offset)
constexpr std::size_t bulletChar = 225;      // u8
constexpr std::size_t listAux6 = 226;        // u16
constexpr std::size_t nameSize = 246;        // u16, bytes of the name with its NUL
constexpr std::size_t charMask = 248;        // u32
constexpr std::size_t paraMask = 252;        // u32
constexpr std::size_t name = 274;            // nameSize bytes, UTF-16

constexpr std::size_t fixedPartSize = 274;
constexpr std::size_t faceNameBytes = 32;
constexpr std::size_t faceNameWBytes = 64;
constexpr std::size_t emptyNameSize = 2;  // just the NUL code unit
}  // namespace rec

// styleKind values.
namespace styleKind {
constexpr std::uint16_t paragraph = 1;
constexpr std::uint16_t character = 2;
}  // namespace styleKind

// charMask: which character attributes the style sets.
namespace charBit {
constexpr std::uint32_t faceName = 0x001;  // faceName and faceNameW
constexpr std::uint32_t fontHeight = 0x002;
constexpr std::uint32_t fontWeight = 0x004;
constexpr std::uint32_t italic = 0x008;
constexpr std::uint32_t underline = 0x010;
constexpr std::uint32_t strikeout = 0x020;
constexpr std::uint32_t textColor = 0x080;
constexpr std::uint32_t backColor = 0x100;
}  // namespace charBit

// paraMask: which paragraph attributes the style sets.
namespace paraBit {
constexpr std::uint32_t paraFlags = 0x00001;
constexpr std::uint32_t leftIndent = 0x00002;
constexpr std::uint32_t rightIndent = 0x00004;
constexpr std::uint32_t firstIndent = 0x00008;
constexpr std::uint32_t spaceBefore = 0x00010;
constexpr std::uint32_t spaceAfter = 0x00020;
constexpr std::uint32_t lineSpacing = 0x00040;
constexpr std::uint32_t borderFlags = 0x00080;
constexpr std::uint32_t borderWidth = 0x00100;
constexpr std::uint32_t borderDistance = 0x00200;
constexpr std::uint32_t listType = 0x00800;
constexpr std::uint32_t numberedListLow = 0x01000;  // with numberedListHigh, listAux1 and listAux3
constexpr std::uint32_t listAux5 = 0x08000;
constexpr std::uint32_t bulletChar = 0x10000;
constexpr std::uint32_t listSeparator = 0x40000;
constexpr std::uint32_t numberedListHigh = 0x80000;
constexpr std::uint32_t numberedList = numberedListLow | numberedListHigh;
}  // namespace paraBit

// Special values in the top byte of textColor / backColor.
namespace hostColor {
constexpr std::uint32_t automatic = 0x40000000;
constexpr std::uint32_t window = 0x50000000;
constexpr std::uint32_t none = 0x80000000;
}  // namespace hostColor

// paraFlags bits.
namespace paraFlag {
constexpr std::uint16_t keepTogether = 0x0001;
constexpr std::uint16_t alignMask = 0xC000;
constexpr std::uint16_t alignLeft = 0x0000;
constexpr std::uint16_t alignRight = 0x4000;
constexpr std::uint16_t alignCenter = 0x8000;
constexpr std::uint16_t alignJustify = 0xC000;
}  // namespace paraFlag

// lineSpacing: bit 15 set = exact height in twips (bits 0-14), else percent.
namespace lineSpacingBit {
constexpr std::uint16_t exact = 0x8000;
constexpr std::uint16_t valueMask = 0x7FFF;
}  // namespace lineSpacingBit

// borderFlags bits.
namespace borderBit {
constexpr std::uint16_t left = 0x0001;
constexpr std::uint16_t right = 0x0002;
constexpr std::uint16_t top = 0x0004;
constexpr std::uint16_t bottom = 0x0008;
constexpr std::uint16_t single = 0x0020;
constexpr std::uint16_t doubleLine = 0x0040;
}  // namespace borderBit

// listType values (0 is written by import for "no list set").
namespace listKind {
constexpr std::uint16_t unset = 0;
constexpr std::uint16_t none = 1;
constexpr std::uint16_t bulleted = 2;
constexpr std::uint16_t decimal = 3;
constexpr std::uint16_t lowerAlpha = 4;
constexpr std::uint16_t upperAlpha = 5;
constexpr std::uint16_t upperRoman = 6;
constexpr std::uint16_t lowerRoman = 7;
}  // namespace listKind

// ---------------------------------------------------------------------------
// ExtensionBlock: a 20-byte header of five u32 words, then the payload.

namespace ext {
constexpr std::size_t blockSize = 0;
constexpr std::size_t blockCode = 4;
constexpr std::size_t argument1 = 8;
constexpr std::size_t argument2 = 12;
constexpr std::size_t argument3 = 16;
constexpr std::size_t headerSize = 20;
constexpr std::size_t payload = 20;
}  // namespace ext

// blockCode values.
namespace blockCode {
constexpr std::uint32_t boxKind = 1;
constexpr std::uint32_t relativeFontSize = 2;
constexpr std::uint32_t marginAll = 3;
constexpr std::uint32_t marginLeft = 4;  // codes 4-7: one side each, left, top, right, bottom
constexpr std::uint32_t marginTop = 5;
constexpr std::uint32_t marginRight = 6;
constexpr std::uint32_t marginBottom = 7;
constexpr std::uint32_t whiteSpace = 8;
constexpr std::uint32_t width = 9;
constexpr std::uint32_t contextual = 10;
constexpr std::uint32_t firstLineIndent = 12;
}  // namespace blockCode

// ---------------------------------------------------------------------------
// StyleBlock: the block import returns, a 16-byte header and the records.

namespace styleBlock {
constexpr std::size_t usedSize = 0;
constexpr std::size_t headerSize = 4;
constexpr std::size_t headerTag = 8;
constexpr std::size_t recordCount = 12;
constexpr std::size_t records = 16;
constexpr std::uint32_t headerSizeValue = 16;
constexpr std::uint32_t headerTagValue = 100;
}  // namespace styleBlock

// ---------------------------------------------------------------------------
// DocumentStream: the host document that export reads.

namespace doc {
// DocumentHeader, the first 14 bytes of the block.
constexpr std::size_t version = 0;         // u16
constexpr std::size_t sectionCount = 2;    // u16
constexpr std::size_t sectionsOffset = 4;  // u32
constexpr std::size_t fixedCount = 8;      // u16
constexpr std::size_t fixedOffset = 10;    // u32
constexpr std::size_t headerSize = 14;
constexpr std::uint16_t minVersion = 900;
constexpr std::uint16_t maxVersion = 1100;
}  // namespace doc

// NamedSection: u16 L, u16 type, 2L bytes of name, 2-byte terminator, u32 D, D bytes.
namespace namedSection {
constexpr std::size_t nameLength = 0;
constexpr std::size_t type = 2;
constexpr std::size_t name = 4;
constexpr std::uint16_t requiredType = 2;
// The data length sits at 6 + 2L; the next chunk at 10 + 2L + D.
constexpr std::size_t dataLengthAfterName = 6;
constexpr std::size_t overhead = 10;
}  // namespace namedSection

// FixedEntry: a 36-byte header with the data length at 22, then the data.
namespace fixedEntry {
constexpr std::size_t dataLength = 22;
constexpr std::size_t headerSize = 36;
}  // namespace fixedEntry

// StyleTable chunk header.
namespace styleTable {
constexpr std::size_t chunkLength = 4;   // u32; 48 or less = no styles
constexpr std::size_t headerLength = 8;  // u16 H, counted from offset 8
constexpr std::size_t areaA = 36;        // u16
constexpr std::size_t areaB = 38;        // u16
constexpr std::size_t styleCount = 40;   // u16
constexpr std::uint32_t emptyChunkLength = 48;
}  // namespace styleTable

// ---------------------------------------------------------------------------
// Bounds-checked views. A read that would leave the bytes the view covers
// raises FilterError::BadInput; offsets are 64-bit so sums cannot wrap.

class ByteView {
  public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    // True when [offset, offset + width) lies inside the view.
    bool contains(std::uint64_t offset, std::uint64_t width) const {
        return offset <= size_ && width <= size_ - offset;
    }
    // Raises BadInput unless [offset, offset + width) lies inside the view.
    void require(std::uint64_t offset, std::uint64_t width) const {
        if (!contains(offset, width)) raise(FilterError::BadInput);
    }

    std::uint8_t u8(std::uint64_t offset) const { return require(offset, 1), readU8(data_, offset); }
    std::uint16_t u16(std::uint64_t offset) const { return require(offset, 2), readU16(data_, offset); }
    std::int16_t i16(std::uint64_t offset) const { return require(offset, 2), readI16(data_, offset); }
    std::uint32_t u32(std::uint64_t offset) const { return require(offset, 4), readU32(data_, offset); }

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// One StyleRecord inside a byte range that holds at least its fixed part.
// Fixed-part accessors need no check; the name and anything past the fixed
// part are checked against the end of the range (BadInput when outside).
// The view is mutable so that base reduction can reset fields in place.
class StyleRecordView {
  public:
    // `available` = bytes from `record` to the end of the range. Raises
    // BadInput when the fixed part does not fit.
    StyleRecordView(std::uint8_t* record, std::size_t available) : bytes_(record), available_(available) {
        if (available < rec::fixedPartSize) raise(FilterError::BadInput);
    }

    std::uint8_t* bytes() { return bytes_; }
    const std::uint8_t* bytes() const { return bytes_; }
    std::size_t available() const { return available_; }

    // Fixed part, offsets from namespace rec.
    std::uint8_t u8(std::size_t offset) const { return readU8(bytes_, fixed(offset, 1)); }
    std::uint16_t u16(std::size_t offset) const { return readU16(bytes_, fixed(offset, 2)); }
    std::int16_t i16(std::size_t offset) const { return readI16(bytes_, fixed(offset, 2)); }
    std::uint32_t u32(std::size_t offset) const { return readU32(bytes_, fixed(offset, 4)); }
    void setU8(std::size_t offset, std::uint8_t v) { writeU8(bytes_, fixed(offset, 1), v); }
    void setU16(std::size_t offset, std::uint16_t v) { writeU16(bytes_, fixed(offset, 2), v); }
    void setI16(std::size_t offset, std::int16_t v) { writeI16(bytes_, fixed(offset, 2), v); }
    void setU32(std::size_t offset, std::uint32_t v) { writeU32(bytes_, fixed(offset, 4), v); }

    std::uint32_t recordSize() const { return u32(rec::recordSize); }
    std::uint16_t styleKind() const { return u16(rec::styleKind); }
    std::int16_t baseStyle() const { return i16(rec::baseStyle); }
    std::uint16_t nameSize() const { return u16(rec::nameSize); }
    std::uint32_t charMask() const { return u32(rec::charMask); }
    std::uint32_t paraMask() const { return u32(rec::paraMask); }

    // The nameSize bytes of the UTF-16 name at offset 274; raises BadInput
    // when they run past the range. Read code units with readU16(name, 2*i).
    const std::uint8_t* nameBytes() const {
        ByteView(bytes_, available_).require(rec::name, nameSize());
        return bytes_ + rec::name;
    }
    // Number of UTF-16 code units of the name before its first NUL, within
    // nameSize bytes (an odd last byte is ignored). Raises as nameBytes().
    std::size_t nameLength() const {
        const std::uint8_t* name = nameBytes();
        const std::size_t units = nameSize() / 2;
        std::size_t n = 0;
        while (n < units && readU16(name, 2 * n) != 0) ++n;
        return n;
    }

  private:
    // Fixed-part offsets are compile-time constants; this guards misuse.
    static std::size_t fixed(std::size_t offset, std::size_t width) {
        if (offset + width > rec::fixedPartSize) raise(FilterError::BadInput);
        return offset;
    }

    std::uint8_t* bytes_;
    std::size_t available_;
};

}  // namespace cssfilter
