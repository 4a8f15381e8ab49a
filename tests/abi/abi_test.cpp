// The public header against the filter's own definitions: every offset,
// size, mask bit and code a host uses must equal the constant the filter
// reads and writes with, and C and C++ must lay the packed structs out alike.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "cssfilter.h"
#include "hostformats/filter_error.h"
#include "hostformats/hostrecords.h"
#include "import/record_image.h"

// Checks the public header mostly at compile time and finishes at run time. The two list headers
// are expanded under locally defined macros into static assertions on struct offsets and sizes,
// and further assertions cover the version macros and the export signatures. Plain constants go
// through a table of pairs that one test walks, so a run can report each mismatch by name. The
// other test calls this function, defined in abi_c89.c, to get the sizes the C compiler computed.
// C linkage makes the names match at link time, and the signature is repeated by hand there, so
// change both together.
extern "C" std::size_t cssfAbiC89Size(int index);

namespace cssfilter {
namespace {

// Each row of the list becomes one assertion. The # operator keeps an argument as spelled, so a
// row (S, f, 4) fails with "S.f is not at 4", and an offset given as a named constant shows its
// name. The macro must be defined before the include and is dropped right after it.
#define CSSF_FIELD(s, f, offset) static_assert(offsetof(s, f) == (offset), #s "." #f " is not at " #offset);
#include "abi/struct_fields.h"
#undef CSSF_FIELD
// Offsets alone would not notice extra bytes after the last field, so the total size is checked
// too. The macro supplies the semicolon and the rows must not, because the same rows are expanded
// again below as array elements. That second inclusion also means the list cannot have an include
// guard.
#define CSSF_SIZE(s, bytes) static_assert(sizeof(s) == (bytes), "sizeof " #s " is not " #bytes);
#include "abi/struct_sizes.h"
#undef CSSF_SIZE

// The version macros are the project version the build was made from
// (CSSF_EXPECT_*), which the DLL's version resource carries too.
static_assert(CSSFILTER_VERSION_MAJOR == CSSF_EXPECT_MAJOR && CSSFILTER_VERSION_MINOR == CSSF_EXPECT_MINOR &&
                  CSSFILTER_VERSION_PATCH == CSSF_EXPECT_PATCH,
              "the header's version numbers are not the project version");
// The text is a macro separate from the three numbers, so it needs its own check. Wrapping one
// side in string_view compares characters at compile time; comparing two bare literals would
// compare addresses.
static_assert(std::string_view(CSSFILTER_VERSION_STRING) == CSSF_EXPECT_TEXT,
              "the header's version text is not the project version");

// The function pointer types are exactly the types of the exports,
// calling convention included.
static_assert(std::is_same_v<decltype(&VN_Import), CssfVnImportFn>);
// is_same_v demands the identical type, which is stricter than the assignments in abi_c89.c: those
// would still accept an implicit conversion. In C++17 noexcept is part of a function's type, so
// adding it to an export alone would fail here.
static_assert(std::is_same_v<decltype(&VN_Export), CssfVnExportFn>);
// The operand of decltype is not evaluated, so these checks need the declarations only. They
// neither call an export nor make this file depend on linking one.
static_assert(std::is_same_v<decltype(&VN_Ex_Import), CssfVnExImportFn>);
static_assert(std::is_same_v<decltype(&VN_Ex_Export), CssfVnExExportFn>);
static_assert(std::is_same_v<decltype(&GetFilterInfo), CssfGetFilterInfoFn>);

// One constant seen from both sides. Both values are widened to the same unsigned 64-bit type so
// that enumerators, offsets and masks of different types fit one table and compare without
// signedness surprises.
struct Row {
    // Points at the string literal made by ROW, which lives for the whole program, so nothing has
    // to be freed.
    const char* name;
    // Widening keeps the sign of a signed source: an int of -1 becomes 0xFFFFFFFFFFFFFFFF, while
    // an unsigned 32-bit 0xFFFFFFFF stays 0x00000000FFFFFFFF. The two would not match here, so a
    // pair must agree in signedness as well as in its low 32 bits.
    std::uint64_t header;
    std::uint64_t filter;
};

// The first use of the argument is stringised unexpanded and the second is expanded, so
// ROW(CSSF_OK, FilterError::Ok) yields the text "CSSF_OK" followed by the two values. The explicit
// casts accept scoped enumerators and avoid narrowing errors inside the braces. Their parentheses
// also keep a sum such as the one for CSSF_BOX_BLOCK_SIZE together.
#define ROW(macro, filterValue) \
    { #macro, static_cast < std::uint64_t>(macro), static_cast < std::uint64_t>(filterValue) }

// A constant is compared only if it has a row here, so a new macro in the header needs a new row
// by hand. Order affects nothing but the row number in a failure message.
const Row kRows[] = {
    // Result codes.
    ROW(CSSF_OK, FilterError::Ok),
    ROW(CSSF_BAD_INPUT, FilterError::BadInput),
    ROW(CSSF_OUT_OF_MEMORY, FilterError::OutOfMemory),
    ROW(CSSF_OUTPUT_FAILED, FilterError::OutputFailed),
    ROW(CSSF_NOT_SUPPORTED, FilterError::NotSupported),
    ROW(CSSF_BAD_ARGUMENTS, FilterError::BadArguments),
    ROW(CSSF_NEWER_FORMAT, FilterError::NewerFormat),
    ROW(CSSF_BAD_STYLE_NAME, FilterError::BadStyleName),
    // Style record fixed part.
    ROW(CSSF_REC_RECORD_SIZE, rec::recordSize),
    ROW(CSSF_REC_STYLE_KIND, rec::styleKind),
    ROW(CSSF_REC_BASE_STYLE, rec::baseStyle),
    ROW(CSSF_REC_FONT_HEIGHT, rec::fontHeight),
    ROW(CSSF_REC_FONT_WEIGHT, rec::fontWeight),
    ROW(CSSF_REC_ITALIC, rec::italic),
    ROW(CSSF_REC_UNDERLINE, rec::underline),
    ROW(CSSF_REC_STRIKEOUT, rec::strikeout),
    ROW(CSSF_REC_FACE_NAME, rec::faceName),
    ROW(CSSF_REC_FACE_NAME_W, rec::faceNameW),
    ROW(CSSF_REC_TEXT_COLOR, rec::textColor),
    ROW(CSSF_REC_BACK_COLOR, rec::backColor),
    ROW(CSSF_REC_PARA_FLAGS, rec::paraFlags),
    ROW(CSSF_REC_LEFT_INDENT, rec::leftIndent),
    ROW(CSSF_REC_RIGHT_INDENT, rec::rightIndent),
    ROW(CSSF_REC_FIRST_INDENT, rec::firstIndent),
    ROW(CSSF_REC_SPACE_BEFORE, rec::spaceBefore),
    ROW(CSSF_REC_SPACE_AFTER, rec::spaceAfter),
    ROW(CSSF_REC_LINE_SPACING, rec::lineSpacing),
    ROW(CSSF_REC_BORDER_FLAGS, rec::borderFlags),
    ROW(CSSF_REC_BORDER_WIDTH, rec::borderWidth),
    ROW(CSSF_REC_BORDER_DISTANCE, rec::borderDistance),
    ROW(CSSF_REC_LIST_TYPE, rec::listType),
    ROW(CSSF_REC_LIST_AUX1, rec::listAux1),
    ROW(CSSF_REC_LIST_SEPARATOR, rec::listSeparator),
    ROW(CSSF_REC_LIST_AUX2, rec::listAux2),
    ROW(CSSF_REC_LIST_AUX3, rec::listAux3),
    ROW(CSSF_REC_LIST_AUX4, rec::listAux4),
    ROW(CSSF_REC_LIST_AUX5, rec::listAux5),
    ROW(CSSF_REC_BULLET_CHAR, rec::bulletChar),
    ROW(CSSF_REC_LIST_AUX6, rec::listAux6),
    ROW(CSSF_REC_NAME_SIZE, rec::nameSize),
    ROW(CSSF_REC_CHAR_MASK, rec::charMask),
    ROW(CSSF_REC_PARA_MASK, rec::paraMask),
    ROW(CSSF_REC_NAME, rec::name),
    ROW(CSSF_REC_FIXED_SIZE, rec::fixedPartSize),
    ROW(CSSF_REC_FACE_NAME_BYTES, rec::faceNameBytes),
    ROW(CSSF_REC_FACE_NAME_W_BYTES, rec::faceNameWBytes),
    ROW(CSSF_REC_EMPTY_NAME_SIZE, rec::emptyNameSize),
    ROW(CSSF_STYLE_PARAGRAPH, styleKind::paragraph),
    ROW(CSSF_STYLE_CHARACTER, styleKind::character),
    // charMask and paraMask bits.
    ROW(CSSF_CHAR_FACE_NAME, charBit::faceName),
    ROW(CSSF_CHAR_FONT_HEIGHT, charBit::fontHeight),
    ROW(CSSF_CHAR_FONT_WEIGHT, charBit::fontWeight),
    ROW(CSSF_CHAR_ITALIC, charBit::italic),
    ROW(CSSF_CHAR_UNDERLINE, charBit::underline),
    ROW(CSSF_CHAR_STRIKEOUT, charBit::strikeout),
    ROW(CSSF_CHAR_TEXT_COLOR, charBit::textColor),
    ROW(CSSF_CHAR_BACK_COLOR, charBit::backColor),
    ROW(CSSF_PARAM_PARA_FLAGS, paraBit::paraFlags),
    ROW(CSSF_PARAM_LEFT_INDENT, paraBit::leftIndent),
    ROW(CSSF_PARAM_RIGHT_INDENT, paraBit::rightIndent),
    ROW(CSSF_PARAM_FIRST_INDENT, paraBit::firstIndent),
    ROW(CSSF_PARAM_SPACE_BEFORE, paraBit::spaceBefore),
    ROW(CSSF_PARAM_SPACE_AFTER, paraBit::spaceAfter),
    ROW(CSSF_PARAM_LINE_SPACING, paraBit::lineSpacing),
    ROW(CSSF_PARAM_BORDER_FLAGS, paraBit::borderFlags),
    ROW(CSSF_PARAM_BORDER_WIDTH, paraBit::borderWidth),
    ROW(CSSF_PARAM_BORDER_DISTANCE, paraBit::borderDistance),
    ROW(CSSF_PARAM_LIST_TYPE, paraBit::listType),
    ROW(CSSF_PARAM_NUMBERED_LOW, paraBit::numberedListLow),
    ROW(CSSF_PARAM_LIST_AUX5, paraBit::listAux5),
    ROW(CSSF_PARAM_BULLET_CHAR, paraBit::bulletChar),
    ROW(CSSF_PARAM_LIST_SEPARATOR, paraBit::listSeparator),
    ROW(CSSF_PARAM_NUMBERED_HIGH, paraBit::numberedListHigh),
    ROW(CSSF_PARAM_NUMBERED, paraBit::numberedList),
    // Field values.
    ROW(CSSF_COLOR_AUTOMATIC, hostColor::automatic),
    ROW(CSSF_COLOR_WINDOW, hostColor::window),
    ROW(CSSF_COLOR_NONE, hostColor::none),
    ROW(CSSF_PARA_KEEP_TOGETHER, paraFlag::keepTogether),
    ROW(CSSF_PARA_ALIGN_MASK, paraFlag::alignMask),
    ROW(CSSF_PARA_ALIGN_LEFT, paraFlag::alignLeft),
    ROW(CSSF_PARA_ALIGN_RIGHT, paraFlag::alignRight),
    ROW(CSSF_PARA_ALIGN_CENTER, paraFlag::alignCenter),
    ROW(CSSF_PARA_ALIGN_JUSTIFY, paraFlag::alignJustify),
    ROW(CSSF_LINE_EXACT, lineSpacingBit::exact),
    ROW(CSSF_LINE_VALUE_MASK, lineSpacingBit::valueMask),
    ROW(CSSF_BORDER_LEFT, borderBit::left),
    ROW(CSSF_BORDER_RIGHT, borderBit::right),
    ROW(CSSF_BORDER_TOP, borderBit::top),
    ROW(CSSF_BORDER_BOTTOM, borderBit::bottom),
    ROW(CSSF_BORDER_SINGLE, borderBit::single),
    ROW(CSSF_BORDER_DOUBLE, borderBit::doubleLine),
    ROW(CSSF_LIST_UNSET, listKind::unset),
    ROW(CSSF_LIST_NONE, listKind::none),
    ROW(CSSF_LIST_BULLET, listKind::bulleted),
    ROW(CSSF_LIST_DECIMAL, listKind::decimal),
    ROW(CSSF_LIST_LOWER_ALPHA, listKind::lowerAlpha),
    ROW(CSSF_LIST_UPPER_ALPHA, listKind::upperAlpha),
    ROW(CSSF_LIST_UPPER_ROMAN, listKind::upperRoman),
    ROW(CSSF_LIST_LOWER_ROMAN, listKind::lowerRoman),
    // Extension blocks: the header frame, and the codes as import writes them.
    ROW(CSSF_EXT_BLOCK_SIZE, ext::blockSize),
    ROW(CSSF_EXT_BLOCK_CODE, ext::blockCode),
    ROW(CSSF_EXT_ARGUMENT1, ext::argument1),
    ROW(CSSF_EXT_ARGUMENT2, ext::argument2),
    ROW(CSSF_EXT_ARGUMENT3, ext::argument3),
    ROW(CSSF_EXT_PAYLOAD, ext::payload),
    ROW(CSSF_EXT_HEADER_SIZE, ext::headerSize),
    ROW(CSSF_BLOCK_DISPLAY, blockCode::display),
    ROW(CSSF_BLOCK_RELATIVE_FONT_SIZE, blockCode::relativeFontSize),
    ROW(CSSF_BLOCK_MARGIN_ALL, blockCode::marginAll),
    ROW(CSSF_BLOCK_MARGIN_LEFT, blockCode::marginLeft),
    ROW(CSSF_BLOCK_MARGIN_TOP, blockCode::marginTop),
    ROW(CSSF_BLOCK_MARGIN_RIGHT, blockCode::marginRight),
    ROW(CSSF_BLOCK_MARGIN_BOTTOM, blockCode::marginBottom),
    ROW(CSSF_BLOCK_WHITE_SPACE, blockCode::whiteSpace),
    ROW(CSSF_BLOCK_WIDTH, blockCode::width),
    ROW(CSSF_BLOCK_CONTEXTUAL, blockCode::contextual),
    ROW(CSSF_BLOCK_FIRST_LINE_INDENT, blockCode::firstLineIndent),
    ROW(CSSF_ARG_NUMBER, blockArgument::number),
    ROW(CSSF_ARG_TWIPS, blockArgument::twips),
    ROW(CSSF_ARG_RELATIVE, blockArgument::relative),
    ROW(CSSF_DISPLAY_INLINE, displayCode::inline_),
    ROW(CSSF_DISPLAY_BLOCK, displayCode::block),
    ROW(CSSF_DISPLAY_RUN_IN, displayCode::runIn),
    ROW(CSSF_DISPLAY_COMPACT, displayCode::compact),
    ROW(CSSF_DISPLAY_MARKER, displayCode::marker),
    ROW(CSSF_DISPLAY_TABLE, displayCode::table),
    ROW(CSSF_DISPLAY_INLINE_TABLE, displayCode::inlineTable),
    ROW(CSSF_DISPLAY_TABLE_ROW_GROUP, displayCode::tableRowGroup),
    ROW(CSSF_DISPLAY_TABLE_HEADER_GROUP, displayCode::tableHeaderGroup),
    ROW(CSSF_DISPLAY_TABLE_FOOTER_GROUP, displayCode::tableFooterGroup),
    ROW(CSSF_DISPLAY_TABLE_ROW, displayCode::tableRow),
    ROW(CSSF_DISPLAY_TABLE_COLUMN_GROUP, displayCode::tableColumnGroup),
    ROW(CSSF_DISPLAY_TABLE_COLUMN, displayCode::tableColumn),
    ROW(CSSF_DISPLAY_TABLE_CELL, displayCode::tableCell),
    ROW(CSSF_DISPLAY_TABLE_CAPTION, displayCode::tableCaption),
    ROW(CSSF_DISPLAY_NONE, displayCode::none),
    ROW(CSSF_DISPLAY_HIDDEN, displayCode::hidden),
    ROW(CSSF_DISPLAY_LIST_ITEM, displayCode::listItem),
    ROW(CSSF_WHITE_SPACE_NORMAL, whiteSpaceCode::normal),
    ROW(CSSF_WHITE_SPACE_PRE, whiteSpaceCode::pre),
    ROW(CSSF_WHITE_SPACE_NOWRAP, whiteSpaceCode::nowrap),
    // The box payload.
    ROW(CSSF_BOX_BORDER_LEFT, boxBlock::borderLeft),
    ROW(CSSF_BOX_BORDER_TOP, boxBlock::borderTop),
    ROW(CSSF_BOX_BORDER_RIGHT, boxBlock::borderRight),
    ROW(CSSF_BOX_BORDER_BOTTOM, boxBlock::borderBottom),
    ROW(CSSF_BOX_PADDING_LEFT, boxBlock::paddingLeft),
    ROW(CSSF_BOX_PADDING_TOP, boxBlock::paddingTop),
    ROW(CSSF_BOX_PADDING_RIGHT, boxBlock::paddingRight),
    ROW(CSSF_BOX_PADDING_BOTTOM, boxBlock::paddingBottom),
    ROW(CSSF_BOX_BACKGROUND, boxBlock::background),
    ROW(CSSF_BOX_VERTICAL_ALIGN, boxBlock::verticalAlign),
    ROW(CSSF_BOX_MASK, boxBlock::mask),
    ROW(CSSF_BOX_PAYLOAD_SIZE, boxBlock::payloadSize),
    ROW(CSSF_BOX_BLOCK_SIZE, ext::headerSize + boxBlock::payloadSize),
    ROW(CSSF_VALIGN_TOP, boxAlign::top),
    ROW(CSSF_VALIGN_MIDDLE, boxAlign::middle),
    ROW(CSSF_VALIGN_BOTTOM, boxAlign::bottom),
    ROW(CSSF_BOXM_BORDER_LEFT, boxBit::borderLeft),
    ROW(CSSF_BOXM_BORDER_TOP, boxBit::borderTop),
    ROW(CSSF_BOXM_BORDER_RIGHT, boxBit::borderRight),
    ROW(CSSF_BOXM_BORDER_BOTTOM, boxBit::borderBottom),
    ROW(CSSF_BOXM_PADDING_LEFT, boxBit::paddingLeft),
    ROW(CSSF_BOXM_PADDING_TOP, boxBit::paddingTop),
    ROW(CSSF_BOXM_PADDING_RIGHT, boxBit::paddingRight),
    ROW(CSSF_BOXM_PADDING_BOTTOM, boxBit::paddingBottom),
    ROW(CSSF_BOXM_BACKGROUND_NOT_COLOR, boxBit::backgroundNotColor),
    ROW(CSSF_BOXM_ALWAYS, boxBit::always),
    // Style block header.
    ROW(CSSF_SB_USED_SIZE, styleBlock::usedSize),
    ROW(CSSF_SB_HEADER_SIZE, styleBlock::headerSize),
    ROW(CSSF_SB_HEADER_TAG, styleBlock::headerTag),
    ROW(CSSF_SB_RECORD_COUNT, styleBlock::recordCount),
    ROW(CSSF_SB_RECORDS, styleBlock::records),
    ROW(CSSF_SB_HEADER_SIZE_VALUE, styleBlock::headerSizeValue),
    ROW(CSSF_SB_HEADER_TAG_VALUE, styleBlock::headerTagValue),
    // Document stream.
    ROW(CSSF_DOC_VERSION, doc::version),
    ROW(CSSF_DOC_SECTION_COUNT, doc::sectionCount),
    ROW(CSSF_DOC_SECTIONS_OFFSET, doc::sectionsOffset),
    ROW(CSSF_DOC_FIXED_COUNT, doc::fixedCount),
    ROW(CSSF_DOC_FIXED_OFFSET, doc::fixedOffset),
    ROW(CSSF_DOC_HEADER_SIZE, doc::headerSize),
    ROW(CSSF_DOC_MIN_VERSION, doc::minVersion),
    ROW(CSSF_DOC_MAX_VERSION, doc::maxVersion),
    ROW(CSSF_SECTION_NAME_LENGTH, namedSection::nameLength),
    ROW(CSSF_SECTION_TYPE, namedSection::type),
    ROW(CSSF_SECTION_NAME, namedSection::name),
    ROW(CSSF_SECTION_TYPE_VALUE, namedSection::requiredType),
    ROW(CSSF_SECTION_OVERHEAD, namedSection::overhead),
    ROW(CSSF_FIXED_DATA_LENGTH, fixedEntry::dataLength),
    ROW(CSSF_FIXED_HEADER_SIZE, fixedEntry::headerSize),
    ROW(CSSF_TABLE_CHUNK_LENGTH, styleTable::chunkLength),
    ROW(CSSF_TABLE_HEADER_LENGTH, styleTable::headerLength),
    ROW(CSSF_TABLE_AREA_A, styleTable::areaA),
    ROW(CSSF_TABLE_AREA_B, styleTable::areaB),
    ROW(CSSF_TABLE_STYLE_COUNT, styleTable::styleCount),
    ROW(CSSF_TABLE_EMPTY_LENGTH, styleTable::emptyChunkLength),
};

#undef ROW

// EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists all the rows
// that differ.
TEST(PublicHeader, ConstantsEqualTheFilters) {
    // The bound comes from the array itself, so added rows are covered without touching the test.
    for (std::size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
        // The expression text is the same for each row, hence the streamed name. Row numbers start
        // at 0 and skip the comment lines: CSSF_OK is row 0 and CSSF_REC_RECORD_SIZE is row 8.
        EXPECT_EQ(kRows[i].header, kRows[i].filter) << "row " << i << " " << kRows[i].name << ": header "
                                                    << kRows[i].header << ", filter " << kRows[i].filter;
    }
}

// Compares the two compilers' results directly. It relies on both arrays being expanded from the
// same list, so that one index means the same struct on each side.
TEST(PublicHeader, CAndCxxLayTheStructsOutAlike) {
    // Unlike the C array, this one has no closing 0: its length is exactly the number of structs
    // listed.
    const std::size_t cxx[] = {
#define CSSF_SIZE(s, bytes) sizeof(s),
#include "abi/struct_sizes.h"
#undef CSSF_SIZE
    };
    // The count is cast to int because the C function takes an int index.
    for (int i = 0; i < static_cast<int>(sizeof cxx / sizeof cxx[0]); ++i) {
        // The C function returns 0 for an index outside its array, and sizeof is never 0, so a C
        // list that is too short fails here instead of passing unnoticed.
        EXPECT_EQ(cssfAbiC89Size(i), cxx[i])
            << "row " << i << ": C " << cssfAbiC89Size(i) << ", C++ " << cxx[i];
    }
    // Probes one past the last struct. With three structs the loop covers 0 to 2, and index 3 must
    // hit the C array's terminating 0; a nonzero size there means the C side was built from a
    // longer list.
    EXPECT_EQ(cssfAbiC89Size(static_cast<int>(sizeof cxx / sizeof cxx[0])), 0u) << "C lists more structs";
}

}  // namespace
}  // namespace cssfilter
