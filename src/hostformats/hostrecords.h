// Byte layouts shared with the host: the style record, its extension blocks,
// the style block that import returns and the document stream that export
// reads. Everything is little-endian and packed; 16-bit fields sit at odd
// offsets, so every access goes through the bytewise readers and writers
// below, never through a cast pointer. The numbers come from the public
// header, so the host and the filter share one definition of every layout;
// the few values the header states only in its comments are defined here.
// The rest of the filter names every layout value through this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cssfilter.h"
#include "hostformats/filter_error.h"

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
constexpr std::size_t recordSize = CSSF_REC_RECORD_SIZE;          // u32
constexpr std::size_t styleKind = CSSF_REC_STYLE_KIND;            // u16
constexpr std::size_t baseStyle = CSSF_REC_BASE_STYLE;            // u16, compared as i16
constexpr std::size_t fontHeight = CSSF_REC_FONT_HEIGHT;          // i16, -twips
constexpr std::size_t fontWeight = CSSF_REC_FONT_WEIGHT;          // i16
constexpr std::size_t italic = CSSF_REC_ITALIC;                   // u8
constexpr std::size_t underline = CSSF_REC_UNDERLINE;             // u8
constexpr std::size_t strikeout = CSSF_REC_STRIKEOUT;             // u8
constexpr std::size_t faceName = CSSF_REC_FACE_NAME;              // char[32], ANSI, NUL-padded
constexpr std::size_t faceNameW = CSSF_REC_FACE_NAME_W;           // UTF-16[32]
constexpr std::size_t textColor = CSSF_REC_TEXT_COLOR;            // u32 0x00BBGGRR
constexpr std::size_t backColor = CSSF_REC_BACK_COLOR;            // u32
constexpr std::size_t paraFlags = CSSF_REC_PARA_FLAGS;            // u16
constexpr std::size_t leftIndent = CSSF_REC_LEFT_INDENT;          // i16 twips
constexpr std::size_t rightIndent = CSSF_REC_RIGHT_INDENT;        // i16
constexpr std::size_t firstIndent = CSSF_REC_FIRST_INDENT;        // i16
constexpr std::size_t spaceBefore = CSSF_REC_SPACE_BEFORE;        // i16
constexpr std::size_t spaceAfter = CSSF_REC_SPACE_AFTER;          // i16
constexpr std::size_t lineSpacing = CSSF_REC_LINE_SPACING;        // u16
constexpr std::size_t borderFlags = CSSF_REC_BORDER_FLAGS;        // u16
constexpr std::size_t borderWidth = CSSF_REC_BORDER_WIDTH;        // u16 twips
constexpr std::size_t borderDistance = CSSF_REC_BORDER_DISTANCE;  // u16 twips
constexpr std::size_t listType = CSSF_REC_LIST_TYPE;              // u16
constexpr std::size_t listAux1 = CSSF_REC_LIST_AUX1;              // u16
constexpr std::size_t listSeparator = CSSF_REC_LIST_SEPARATOR;    // u8
constexpr std::size_t listAux2 = CSSF_REC_LIST_AUX2;              // u16 (odd offset)
constexpr std::size_t listAux3 = CSSF_REC_LIST_AUX3;              // u16 (odd offset)
constexpr std::size_t listAux4 = CSSF_REC_LIST_AUX4;              // u16 (odd offset)
constexpr std::size_t listAux5 = CSSF_REC_LIST_AUX5;              // u16 (odd offset)
constexpr std::size_t bulletChar = CSSF_REC_BULLET_CHAR;          // u8
constexpr std::size_t listAux6 = CSSF_REC_LIST_AUX6;              // u16
constexpr std::size_t nameSize = CSSF_REC_NAME_SIZE;              // u16, bytes of the name with its NUL
constexpr std::size_t charMask = CSSF_REC_CHAR_MASK;              // u32
constexpr std::size_t paraMask = CSSF_REC_PARA_MASK;              // u32
constexpr std::size_t name = CSSF_REC_NAME;                       // nameSize bytes, UTF-16

constexpr std::size_t fixedPartSize = CSSF_REC_FIXED_SIZE;
constexpr std::size_t faceNameBytes = CSSF_REC_FACE_NAME_BYTES;
constexpr std::size_t faceNameWBytes = CSSF_REC_FACE_NAME_W_BYTES;
constexpr std::size_t emptyNameSize = CSSF_REC_EMPTY_NAME_SIZE;  // just the NUL code unit
}  // namespace rec

// styleKind values.
namespace styleKind {
constexpr std::uint16_t paragraph = CSSF_STYLE_PARAGRAPH;
constexpr std::uint16_t character = CSSF_STYLE_CHARACTER;
}  // namespace styleKind

// charMask: which character attributes the style sets.
namespace charBit {
constexpr std::uint32_t faceName = CSSF_CHAR_FACE_NAME;  // faceName and faceNameW
constexpr std::uint32_t fontHeight = CSSF_CHAR_FONT_HEIGHT;
constexpr std::uint32_t fontWeight = CSSF_CHAR_FONT_WEIGHT;
constexpr std::uint32_t italic = CSSF_CHAR_ITALIC;
constexpr std::uint32_t underline = CSSF_CHAR_UNDERLINE;
constexpr std::uint32_t strikeout = CSSF_CHAR_STRIKEOUT;
constexpr std::uint32_t textColor = CSSF_CHAR_TEXT_COLOR;
constexpr std::uint32_t backColor = CSSF_CHAR_BACK_COLOR;
}  // namespace charBit

// paraMask: which paragraph attributes the style sets.
namespace paraBit {
constexpr std::uint32_t paraFlags = CSSF_PARAM_PARA_FLAGS;
constexpr std::uint32_t leftIndent = CSSF_PARAM_LEFT_INDENT;
constexpr std::uint32_t rightIndent = CSSF_PARAM_RIGHT_INDENT;
constexpr std::uint32_t firstIndent = CSSF_PARAM_FIRST_INDENT;
constexpr std::uint32_t spaceBefore = CSSF_PARAM_SPACE_BEFORE;
constexpr std::uint32_t spaceAfter = CSSF_PARAM_SPACE_AFTER;
constexpr std::uint32_t lineSpacing = CSSF_PARAM_LINE_SPACING;
constexpr std::uint32_t borderFlags = CSSF_PARAM_BORDER_FLAGS;
constexpr std::uint32_t borderWidth = CSSF_PARAM_BORDER_WIDTH;
constexpr std::uint32_t borderDistance = CSSF_PARAM_BORDER_DISTANCE;
constexpr std::uint32_t listType = CSSF_PARAM_LIST_TYPE;
constexpr std::uint32_t numberedListLow =
    CSSF_PARAM_NUMBERED_LOW;  // with numberedListHigh, listAux1 and listAux3
constexpr std::uint32_t listAux5 = CSSF_PARAM_LIST_AUX5;
constexpr std::uint32_t bulletChar = CSSF_PARAM_BULLET_CHAR;
constexpr std::uint32_t listSeparator = CSSF_PARAM_LIST_SEPARATOR;
constexpr std::uint32_t numberedListHigh = CSSF_PARAM_NUMBERED_HIGH;
constexpr std::uint32_t numberedList = numberedListLow | numberedListHigh;
}  // namespace paraBit

// Special values in the top byte of textColor / backColor.
namespace hostColor {
constexpr std::uint32_t automatic = CSSF_COLOR_AUTOMATIC;
constexpr std::uint32_t window = CSSF_COLOR_WINDOW;
constexpr std::uint32_t none = CSSF_COLOR_NONE;
}  // namespace hostColor

// paraFlags bits.
namespace paraFlag {
constexpr std::uint16_t keepTogether = CSSF_PARA_KEEP_TOGETHER;
constexpr std::uint16_t alignMask = CSSF_PARA_ALIGN_MASK;
constexpr std::uint16_t alignLeft = CSSF_PARA_ALIGN_LEFT;
constexpr std::uint16_t alignRight = CSSF_PARA_ALIGN_RIGHT;
constexpr std::uint16_t alignCenter = CSSF_PARA_ALIGN_CENTER;
constexpr std::uint16_t alignJustify = CSSF_PARA_ALIGN_JUSTIFY;
}  // namespace paraFlag

// lineSpacing: bit 15 set = exact height in twips (bits 0-14), else percent.
namespace lineSpacingBit {
constexpr std::uint16_t exact = CSSF_LINE_EXACT;
constexpr std::uint16_t valueMask = CSSF_LINE_VALUE_MASK;
}  // namespace lineSpacingBit

// borderFlags bits.
namespace borderBit {
constexpr std::uint16_t left = CSSF_BORDER_LEFT;
constexpr std::uint16_t right = CSSF_BORDER_RIGHT;
constexpr std::uint16_t top = CSSF_BORDER_TOP;
constexpr std::uint16_t bottom = CSSF_BORDER_BOTTOM;
constexpr std::uint16_t single = CSSF_BORDER_SINGLE;
constexpr std::uint16_t doubleLine = CSSF_BORDER_DOUBLE;
}  // namespace borderBit

// listType values (0 is written by import for "no list set").
namespace listKind {
constexpr std::uint16_t unset = CSSF_LIST_UNSET;
constexpr std::uint16_t none = CSSF_LIST_NONE;
constexpr std::uint16_t bulleted = CSSF_LIST_BULLET;
constexpr std::uint16_t decimal = CSSF_LIST_DECIMAL;
constexpr std::uint16_t lowerAlpha = CSSF_LIST_LOWER_ALPHA;
constexpr std::uint16_t upperAlpha = CSSF_LIST_UPPER_ALPHA;
constexpr std::uint16_t upperRoman = CSSF_LIST_UPPER_ROMAN;
constexpr std::uint16_t lowerRoman = CSSF_LIST_LOWER_ROMAN;
}  // namespace listKind

// bulletChar values: the character import writes for each bullet keyword,
// and the one export reads as a disc (every other one is a square there).
namespace bullet {
constexpr std::uint8_t disc = 0xB7;
constexpr std::uint8_t circle = 0x6F;
constexpr std::uint8_t square = 0xE0;
constexpr std::uint8_t exportedAsDisc = 0x7F;
}  // namespace bullet

// listSeparator values: the character after the list marker.
namespace separatorChar {
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t space = 32;
}  // namespace separatorChar

// The opaque list parameters import writes with a list type.
namespace listDefault {
constexpr std::uint16_t numberedAux1 = 1;
constexpr std::uint16_t numberedAux3 = 1;
constexpr std::uint16_t numberedAux5 = 32;
constexpr std::uint16_t bulletedAux5 = 0;
}  // namespace listDefault

// ---------------------------------------------------------------------------
// ExtensionBlock: a 20-byte header of five u32 words, then the payload.

namespace ext {
constexpr std::size_t blockSize = CSSF_EXT_BLOCK_SIZE;
constexpr std::size_t blockCode = CSSF_EXT_BLOCK_CODE;
constexpr std::size_t argument1 = CSSF_EXT_ARGUMENT1;
constexpr std::size_t argument2 = CSSF_EXT_ARGUMENT2;
constexpr std::size_t argument3 = CSSF_EXT_ARGUMENT3;
constexpr std::size_t headerSize = CSSF_EXT_HEADER_SIZE;
constexpr std::size_t payload = CSSF_EXT_PAYLOAD;
}  // namespace ext

// blockCode values: the one name of each code wherever a block is written
// or read.
namespace blockCode {
constexpr std::uint32_t display = CSSF_BLOCK_DISPLAY;
constexpr std::uint32_t relativeFontSize = CSSF_BLOCK_RELATIVE_FONT_SIZE;
constexpr std::uint32_t marginAll = CSSF_BLOCK_MARGIN_ALL;
constexpr std::uint32_t marginLeft =
    CSSF_BLOCK_MARGIN_LEFT;  // codes 4-7: one side each, left, top, right, bottom
constexpr std::uint32_t marginTop = CSSF_BLOCK_MARGIN_TOP;
constexpr std::uint32_t marginRight = CSSF_BLOCK_MARGIN_RIGHT;
constexpr std::uint32_t marginBottom = CSSF_BLOCK_MARGIN_BOTTOM;
constexpr std::uint32_t whiteSpace = CSSF_BLOCK_WHITE_SPACE;
constexpr std::uint32_t width = CSSF_BLOCK_WIDTH;
constexpr std::uint32_t contextual = CSSF_BLOCK_CONTEXTUAL;
constexpr std::uint32_t firstLineIndent = CSSF_BLOCK_FIRST_LINE_INDENT;
}  // namespace blockCode

// Argument words of the blocks that carry one number: argument1 says what the
// number is, argument2 is always `number`.
namespace blockArgument {
constexpr std::uint32_t number = CSSF_ARG_NUMBER;
constexpr std::uint32_t twips = CSSF_ARG_TWIPS;        // payload in twips
constexpr std::uint32_t relative = CSSF_ARG_RELATIVE;  // payload a percent or em number
}  // namespace blockArgument

// Argument 1 of a display block: the style's display keyword.
namespace displayCode {
constexpr std::uint32_t inline_ = CSSF_DISPLAY_INLINE;
constexpr std::uint32_t block = CSSF_DISPLAY_BLOCK;
constexpr std::uint32_t runIn = CSSF_DISPLAY_RUN_IN;
constexpr std::uint32_t compact = CSSF_DISPLAY_COMPACT;
constexpr std::uint32_t marker = CSSF_DISPLAY_MARKER;
constexpr std::uint32_t table = CSSF_DISPLAY_TABLE;
constexpr std::uint32_t inlineTable = CSSF_DISPLAY_INLINE_TABLE;
constexpr std::uint32_t tableRowGroup = CSSF_DISPLAY_TABLE_ROW_GROUP;
constexpr std::uint32_t tableHeaderGroup = CSSF_DISPLAY_TABLE_HEADER_GROUP;
constexpr std::uint32_t tableFooterGroup = CSSF_DISPLAY_TABLE_FOOTER_GROUP;
constexpr std::uint32_t tableRow = CSSF_DISPLAY_TABLE_ROW;
constexpr std::uint32_t tableColumnGroup = CSSF_DISPLAY_TABLE_COLUMN_GROUP;
constexpr std::uint32_t tableColumn = CSSF_DISPLAY_TABLE_COLUMN;
constexpr std::uint32_t tableCell = CSSF_DISPLAY_TABLE_CELL;
constexpr std::uint32_t tableCaption = CSSF_DISPLAY_TABLE_CAPTION;
constexpr std::uint32_t none = CSSF_DISPLAY_NONE;
constexpr std::uint32_t hidden = CSSF_DISPLAY_HIDDEN;
constexpr std::uint32_t listItem = CSSF_DISPLAY_LIST_ITEM;
// The codes run without a gap from the first to the last.
constexpr std::uint32_t first = inline_;
constexpr std::uint32_t last = listItem;
}  // namespace displayCode

// Argument 1 of a white-space block.
namespace whiteSpaceCode {
constexpr std::uint32_t normal = CSSF_WHITE_SPACE_NORMAL;
constexpr std::uint32_t pre = CSSF_WHITE_SPACE_PRE;
constexpr std::uint32_t nowrap = CSSF_WHITE_SPACE_NOWRAP;
}  // namespace whiteSpaceCode

// The table box payload that follows the header of a display block: u16
// border widths and paddings per side (left, top, right, bottom, in twips),
// the background as backColor, the vertical alignment, and the mask.
namespace boxBlock {
constexpr std::size_t borderLeft = CSSF_BOX_BORDER_LEFT;
constexpr std::size_t borderTop = CSSF_BOX_BORDER_TOP;
constexpr std::size_t borderRight = CSSF_BOX_BORDER_RIGHT;
constexpr std::size_t borderBottom = CSSF_BOX_BORDER_BOTTOM;
constexpr std::size_t paddingLeft = CSSF_BOX_PADDING_LEFT;
constexpr std::size_t paddingTop = CSSF_BOX_PADDING_TOP;
constexpr std::size_t paddingRight = CSSF_BOX_PADDING_RIGHT;
constexpr std::size_t paddingBottom = CSSF_BOX_PADDING_BOTTOM;
constexpr std::size_t background = CSSF_BOX_BACKGROUND;         // u32
constexpr std::size_t verticalAlign = CSSF_BOX_VERTICAL_ALIGN;  // u8: boxAlign
constexpr std::size_t mask = CSSF_BOX_MASK;                     // u32: boxBit
constexpr std::size_t payloadSize = CSSF_BOX_PAYLOAD_SIZE;
// Left and right padding when the style gives none (top and bottom are 0).
constexpr std::uint16_t sidePaddingDefault = 30;
}  // namespace boxBlock

// The box payload's vertical alignment.
namespace boxAlign {
constexpr std::uint8_t top = CSSF_VALIGN_TOP;
constexpr std::uint8_t middle = CSSF_VALIGN_MIDDLE;
constexpr std::uint8_t bottom = CSSF_VALIGN_BOTTOM;
}  // namespace boxAlign

// The box payload's mask: which values the style gave.
namespace boxBit {
constexpr std::uint32_t borderLeft = CSSF_BOXM_BORDER_LEFT;
constexpr std::uint32_t borderTop = CSSF_BOXM_BORDER_TOP;
constexpr std::uint32_t borderRight = CSSF_BOXM_BORDER_RIGHT;
constexpr std::uint32_t borderBottom = CSSF_BOXM_BORDER_BOTTOM;
constexpr std::uint32_t paddingLeft = CSSF_BOXM_PADDING_LEFT;
constexpr std::uint32_t paddingTop = CSSF_BOXM_PADDING_TOP;
constexpr std::uint32_t paddingRight = CSSF_BOXM_PADDING_RIGHT;
constexpr std::uint32_t paddingBottom = CSSF_BOXM_PADDING_BOTTOM;
constexpr std::uint32_t backgroundNotColor = CSSF_BOXM_BACKGROUND_NOT_COLOR;  // the text was no colour
constexpr std::uint32_t always = CSSF_BOXM_ALWAYS;
}  // namespace boxBit

// ---------------------------------------------------------------------------
// StyleBlock: the block import returns, a 16-byte header and the records.

namespace styleBlock {
constexpr std::size_t usedSize = CSSF_SB_USED_SIZE;
constexpr std::size_t headerSize = CSSF_SB_HEADER_SIZE;
constexpr std::size_t headerTag = CSSF_SB_HEADER_TAG;
constexpr std::size_t recordCount = CSSF_SB_RECORD_COUNT;
constexpr std::size_t records = CSSF_SB_RECORDS;
constexpr std::uint32_t headerSizeValue = CSSF_SB_HEADER_SIZE_VALUE;
constexpr std::uint32_t headerTagValue = CSSF_SB_HEADER_TAG_VALUE;
}  // namespace styleBlock

// The header's four words by name; a block without records starts as this.
struct StyleBlockHeader {
    std::uint32_t usedSize = styleBlock::headerSizeValue;  // 16 + the recordSize of every record
    std::uint32_t headerSize = styleBlock::headerSizeValue;
    std::uint32_t headerTag = styleBlock::headerTagValue;
    std::uint32_t recordCount = 0;
};

// Writes the header into the first 16 bytes of `block`.
inline void writeStyleBlockHeader(std::uint8_t* block, const StyleBlockHeader& header) {
    writeU32(block, styleBlock::usedSize, header.usedSize);
    writeU32(block, styleBlock::headerSize, header.headerSize);
    writeU32(block, styleBlock::headerTag, header.headerTag);
    writeU32(block, styleBlock::recordCount, header.recordCount);
}

// ---------------------------------------------------------------------------
// FilterInfo: the size-prefixed record GetFilterInfo fills.

namespace filterInfo {
constexpr std::size_t cbSize = CSSF_INFO_CB_SIZE;          // u32, capped at maxSize
constexpr std::size_t minVersion = CSSF_INFO_MIN_VERSION;  // u32: doc::minVersion
constexpr std::size_t maxVersion = CSSF_INFO_MAX_VERSION;  // u32: doc::maxVersion
constexpr std::size_t flags = CSSF_INFO_FLAGS;             // u32: flagsValue
constexpr std::size_t level = CSSF_INFO_LEVEL;             // u16: levelValue
constexpr std::size_t maxSize = CSSF_INFO_SIZE;
constexpr std::uint32_t flagsValue = 1;
constexpr std::uint16_t levelValue = 15;
}  // namespace filterInfo

// ---------------------------------------------------------------------------
// DocumentStream: the host document that export reads.

namespace doc {
// DocumentHeader, the first 14 bytes of the block.
constexpr std::size_t version = CSSF_DOC_VERSION;                 // u16
constexpr std::size_t sectionCount = CSSF_DOC_SECTION_COUNT;      // u16
constexpr std::size_t sectionsOffset = CSSF_DOC_SECTIONS_OFFSET;  // u32
constexpr std::size_t fixedCount = CSSF_DOC_FIXED_COUNT;          // u16
constexpr std::size_t fixedOffset = CSSF_DOC_FIXED_OFFSET;        // u32
constexpr std::size_t headerSize = CSSF_DOC_HEADER_SIZE;
constexpr std::uint16_t minVersion = CSSF_DOC_MIN_VERSION;
constexpr std::uint16_t maxVersion = CSSF_DOC_MAX_VERSION;
}  // namespace doc

// NamedSection: u16 L, u16 type, 2L bytes of name, 2-byte terminator, u32 D, D bytes.
namespace namedSection {
constexpr std::size_t nameLength = CSSF_SECTION_NAME_LENGTH;
constexpr std::size_t type = CSSF_SECTION_TYPE;
constexpr std::size_t name = CSSF_SECTION_NAME;
constexpr std::uint16_t requiredType = CSSF_SECTION_TYPE_VALUE;
// The data length sits at 6 + 2L; the next chunk at 10 + 2L + D.
constexpr std::size_t dataLengthAfterName = 6;
constexpr std::size_t overhead = CSSF_SECTION_OVERHEAD;
}  // namespace namedSection

// FixedEntry: a 36-byte header with the data length at 22, then the data.
namespace fixedEntry {
constexpr std::size_t dataLength = CSSF_FIXED_DATA_LENGTH;
constexpr std::size_t headerSize = CSSF_FIXED_HEADER_SIZE;
}  // namespace fixedEntry

// StyleTable chunk header.
namespace styleTable {
constexpr std::size_t chunkLength = CSSF_TABLE_CHUNK_LENGTH;    // u32; 48 or less = no styles
constexpr std::size_t headerLength = CSSF_TABLE_HEADER_LENGTH;  // u16 H, counted from offset 8
constexpr std::size_t areaA = CSSF_TABLE_AREA_A;                // u16
constexpr std::size_t areaB = CSSF_TABLE_AREA_B;                // u16
constexpr std::size_t styleCount = CSSF_TABLE_STYLE_COUNT;      // u16
constexpr std::uint32_t emptyChunkLength = CSSF_TABLE_EMPTY_LENGTH;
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

    std::uint8_t u8(std::uint64_t offset) const { return readU8(data_, inside(offset, 1)); }
    std::uint16_t u16(std::uint64_t offset) const { return readU16(data_, inside(offset, 2)); }
    std::int16_t i16(std::uint64_t offset) const { return readI16(data_, inside(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return readU32(data_, inside(offset, 4)); }

  private:
    // The offset, once required inside the view: then it is at most size_,
    // so it fits a std::size_t.
    std::size_t inside(std::uint64_t offset, std::uint64_t width) const {
        require(offset, width);
        return static_cast<std::size_t>(offset);
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// One StyleRecord inside a byte range that holds at least its fixed part.
// Fixed-part accessors need no check; the name and anything past the fixed
// part are checked against the end of the range (BadInput when outside).
// The view is mutable so that base reduction can reset fields in place; its
// fixed part may be a copy apart from the rest of the record.
class StyleRecordView {
  public:
    // `available` = bytes from `record` to the end of the range. Raises
    // BadInput when the fixed part does not fit.
    StyleRecordView(std::uint8_t* record, std::size_t available)
        : StyleRecordView(record, record, available) {}
    // The fixed part at `fixedPart` (rec::fixedPartSize bytes, a copy of
    // the first bytes of `record`); the name and what follows are read from
    // `record`.
    StyleRecordView(std::uint8_t* fixedPart, const std::uint8_t* record, std::size_t available)
        : bytes_(fixedPart), record_(record), available_(available) {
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
        ByteView(record_, available_).require(rec::name, nameSize());
        return record_ + rec::name;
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
    const std::uint8_t* record_;
    std::size_t available_;
};

}  // namespace cssfilter
