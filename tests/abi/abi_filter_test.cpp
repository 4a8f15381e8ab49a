// The header's declarations against the filter's: both sets of prototypes
// in one translation unit (the compiler refuses a mismatch), and the
// layouts checked on a real style block that the linked filter builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/exports.h"
#include "hostformats/hostrecords.h"
// The filter's headers above already declare the Win32 types and calls.
#define CSSFILTER_HAVE_WIN32_TYPES
#include "cssfilter.h"

namespace cssfilter {
namespace {

TEST(PublicHeader, FilterInfoOffsetsEqualTheFilters) {
    const std::size_t rows[][2] = {
        {CSSF_INFO_CB_SIZE, filterInfo::cbSize},
        {CSSF_INFO_MIN_VERSION, filterInfo::minVersion},
        {CSSF_INFO_MAX_VERSION, filterInfo::maxVersion},
        {CSSF_INFO_FLAGS, filterInfo::flags},
        {CSSF_INFO_LEVEL, filterInfo::level},
        {CSSF_INFO_SIZE, filterInfo::maxSize},
    };
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        EXPECT_EQ(rows[i][0], rows[i][1])
            << "row " << i << ": header " << rows[i][0] << ", filter " << rows[i][1];
    }
}

TEST(PublicHeader, FilterInfoStructReceivesTheRecord) {
    CssfFilterInfo info;
    std::memset(&info, 0xAB, sizeof info);
    info.cbSize = sizeof info;
    GetFilterInfo(&info);
    EXPECT_EQ(info.cbSize, static_cast<CssfU32>(CSSF_INFO_SIZE));
    EXPECT_EQ(info.minVersion, static_cast<CssfU32>(CSSF_DOC_MIN_VERSION));
    EXPECT_EQ(info.maxVersion, static_cast<CssfU32>(CSSF_DOC_MAX_VERSION));
    EXPECT_EQ(info.flags, 1u);
    EXPECT_EQ(info.level, 15u);
}

// One sheet that makes every kind of block the header names a layout for.
const char kSheet[] =
    "p { text-align: center; margin-left: 1in; font-size: 150% }\n"
    "em { display: inline; font-weight: bold; white-space: pre }\n"
    "td { display: table-cell; padding-top: 3pt; border-left-width: 2px; border-left-style: solid;"
    " background-color: transparent; vertical-align: middle }\n"
    "ul li { color: red }\n";

// A value in the style block: record (0 = the block header), offset in it
// (for blocks: from the record's start), width, expected value.
struct Cell {
    int record;
    std::size_t offset;
    int width;
    std::uint32_t expected;
};

constexpr std::size_t kNameP = 4, kNameEm = 6, kNameTd = 6, kNameUlLi = 12;
constexpr std::size_t kP = CSSF_REC_NAME + kNameP;  // first block of each record
constexpr std::size_t kEm = CSSF_REC_NAME + kNameEm;
constexpr std::size_t kTd = CSSF_REC_NAME + kNameTd;
constexpr std::size_t kUl = CSSF_REC_NAME + kNameUlLi;
constexpr std::size_t kBox = kTd + CSSF_EXT_PAYLOAD;

const Cell kCells[] = {
    {0, CSSF_SB_HEADER_SIZE, 4, CSSF_SB_HEADER_SIZE_VALUE},
    {0, CSSF_SB_HEADER_TAG, 4, CSSF_SB_HEADER_TAG_VALUE},
    {0, CSSF_SB_RECORD_COUNT, 4, 4},
    // p: centred, left indent 1in with a left-margin block, then the
    // relative font size.
    {1, CSSF_REC_RECORD_SIZE, 4, kP + 2 * CSSF_NUMBER_BLOCK_SIZE},
    {1, CSSF_REC_STYLE_KIND, 2, CSSF_STYLE_PARAGRAPH},
    {1, CSSF_REC_NAME_SIZE, 2, kNameP},
    {1, CSSF_REC_PARA_FLAGS, 2, CSSF_PARA_ALIGN_CENTER},
    {1, CSSF_REC_LEFT_INDENT, 2, 1440},
    {1, CSSF_REC_PARA_MASK, 4, CSSF_PARAM_PARA_FLAGS | CSSF_PARAM_LEFT_INDENT},
    {1, CSSF_REC_BACK_COLOR, 4, CSSF_COLOR_WINDOW},
    {1, kP + CSSF_EXT_BLOCK_SIZE, 4, CSSF_NUMBER_BLOCK_SIZE},
    {1, kP + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_MARGIN_LEFT},
    {1, kP + CSSF_EXT_ARGUMENT1, 4, CSSF_ARG_TWIPS},
    {1, kP + CSSF_EXT_ARGUMENT2, 4, CSSF_ARG_NUMBER},
    {1, kP + CSSF_EXT_PAYLOAD, 4, 1440},
    {1, kP + 24 + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_RELATIVE_FONT_SIZE},
    {1, kP + 24 + CSSF_EXT_ARGUMENT1, 4, CSSF_ARG_RELATIVE},
    {1, kP + 24 + CSSF_EXT_PAYLOAD, 4, 150},
    // em: a character style with its display block and white-space block.
    {2, CSSF_REC_RECORD_SIZE, 4, kEm + 2 * CSSF_EXT_HEADER_SIZE},
    {2, CSSF_REC_STYLE_KIND, 2, CSSF_STYLE_CHARACTER},
    {2, CSSF_REC_FONT_WEIGHT, 2, 700},
    {2, CSSF_REC_CHAR_MASK, 4, CSSF_CHAR_FONT_WEIGHT | CSSF_CHAR_BACK_COLOR},
    {2, kEm + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_DISPLAY},
    {2, kEm + CSSF_EXT_ARGUMENT1, 4, CSSF_DISPLAY_INLINE},
    {2, kEm + 20 + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_WHITE_SPACE},
    {2, kEm + 20 + CSSF_EXT_ARGUMENT1, 4, CSSF_WHITE_SPACE_PRE},
    // td: a table cell with the box payload.
    {3, CSSF_REC_RECORD_SIZE, 4, kTd + CSSF_BOX_BLOCK_SIZE + CSSF_NUMBER_BLOCK_SIZE},
    {3, kTd + CSSF_EXT_BLOCK_SIZE, 4, CSSF_BOX_BLOCK_SIZE},
    {3, kTd + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_DISPLAY},
    {3, kTd + CSSF_EXT_ARGUMENT1, 4, CSSF_DISPLAY_TABLE_CELL},
    {3, kBox + CSSF_BOX_BORDER_LEFT, 2, 30},
    {3, kBox + CSSF_BOX_BORDER_TOP, 2, 0},
    {3, kBox + CSSF_BOX_PADDING_LEFT, 2, 30},
    {3, kBox + CSSF_BOX_PADDING_TOP, 2, 60},
    {3, kBox + CSSF_BOX_PADDING_RIGHT, 2, 30},
    {3, kBox + CSSF_BOX_PADDING_BOTTOM, 2, 0},
    {3, kBox + CSSF_BOX_BACKGROUND, 4, CSSF_COLOR_WINDOW},
    {3, kBox + CSSF_BOX_VERTICAL_ALIGN, 1, CSSF_VALIGN_MIDDLE},
    {3, kBox + CSSF_BOX_MASK, 4,
     CSSF_BOXM_BORDER_LEFT | CSSF_BOXM_PADDING_TOP | CSSF_BOXM_BACKGROUND_NOT_COLOR | CSSF_BOXM_ALWAYS},
    // Box mode writes the one-value margin block, here "not given" (-1).
    {3, kTd + CSSF_BOX_BLOCK_SIZE + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_MARGIN_ALL},
    {3, kTd + CSSF_BOX_BLOCK_SIZE + CSSF_EXT_PAYLOAD, 4, 0xFFFFFFFFu},
    // ul li: a contextual selector gives a name and a marker block only.
    {4, CSSF_REC_RECORD_SIZE, 4, kUl + CSSF_EXT_HEADER_SIZE},
    {4, CSSF_REC_STYLE_KIND, 2, 0},
    {4, kUl + CSSF_EXT_BLOCK_CODE, 4, CSSF_BLOCK_CONTEXTUAL},
};

TEST(PublicHeader, LayoutsMatchAnImportedStyleBlock) {
    HGLOBAL block = nullptr;
    ASSERT_EQ(VN_Ex_Import(0, 0, kSheet, &block, 0, 0), CSSF_OK);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    const std::size_t size = GlobalSize(block);
    ASSERT_EQ(readU32(bytes, CSSF_SB_USED_SIZE), size);

    // Record starts, stepping by recordSize.
    std::vector<std::size_t> start{0};
    std::size_t at = CSSF_SB_RECORDS;
    while (at + CSSF_REC_FIXED_SIZE <= size && start.size() <= 4) {
        start.push_back(at);
        at += readU32(bytes, at + CSSF_REC_RECORD_SIZE);
    }
    ASSERT_EQ(start.size(), 5u);
    EXPECT_EQ(at, size) << "records do not end where usedSize says";

    for (std::size_t i = 0; i < sizeof kCells / sizeof kCells[0]; ++i) {
        const Cell& c = kCells[i];
        const std::size_t offset = start[static_cast<std::size_t>(c.record)] + c.offset;
        ASSERT_LE(offset + static_cast<std::size_t>(c.width), size) << "row " << i;
        const std::uint32_t got = c.width == 1   ? readU8(bytes, offset)
                                  : c.width == 2 ? readU16(bytes, offset)
                                                 : readU32(bytes, offset);
        EXPECT_EQ(got, c.expected) << "row " << i << " (record " << c.record << ", offset " << c.offset
                                   << "): got " << got << ", expected " << c.expected;
    }

    // The packed structs read the same bytes.
    CssfStyleRecord record;
    std::memcpy(&record, bytes + start[3], sizeof record);
    CssfBoxPayload box;
    std::memcpy(&box, bytes + start[3] + kBox, sizeof box);
    EXPECT_EQ(record.nameSize, kNameTd);
    EXPECT_EQ(box.padding[1], 60u);
    EXPECT_EQ(box.mask & CSSF_BOXM_ALWAYS, CSSF_BOXM_ALWAYS);
    GlobalUnlock(block);
    GlobalFree(block);
}

}  // namespace
}  // namespace cssfilter
