// The conversion of one style: selection of the cascaded style, the order of
// the steps, and the classification by display value.
#include "import/record_conversion.h"

#include <cmath>
#include <limits>

#include "import/value_reading.h"
#include "model/style_sheet.h"

namespace cssfilter {

void appendBlockHeader(RecordSink& sink, std::uint32_t blockSize, std::uint32_t code,
                       std::uint32_t argument1) {
    std::uint8_t header[ext::headerSize] = {};
    writeU32(header, ext::blockSize, blockSize);
    writeU32(header, ext::blockCode, code);
    writeU32(header, ext::argument1, argument1);
    sink.appendToRecord(header, sizeof header);
}

void appendNumberBlock(RecordSink& sink, std::uint32_t code, std::uint32_t argument1, std::int32_t payload) {
    std::uint8_t block[ext::headerSize + 4] = {};
    writeU32(block, ext::blockSize, sizeof block);
    writeU32(block, ext::blockCode, code);
    writeU32(block, ext::argument1, argument1);
    writeU32(block, ext::argument2, blockArgument::number);
    writeI32(block, ext::payload, payload);
    sink.appendToRecord(block, sizeof block);
}

std::int64_t truncateToInteger(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

bool CssToRecordConversion::selectStyle(std::string_view selectorText) {
    boxMode_ = false;
    for (PropertyId property : setProperties_) cascaded_[static_cast<std::size_t>(property)] = nullptr;
    setProperties_.clear();
    sheet_.collectDeclarations(selectorText, collected_);
    for (const Declaration* declaration : collected_) {
        const PropertyId property = declaration->propertyId();
        if (property < 0 || property > kPropertyCount) continue;  // no conversion reads it
        const auto slot = static_cast<std::size_t>(property);
        if (cascaded_[slot] == nullptr) setProperties_.push_back(property);
        cascaded_[slot] = declaration;
    }
    return !collected_.empty();
}

void CssToRecordConversion::convertStyle(std::string_view selectorText) {
    if (!selectStyle(selectorText)) return;
    if (!classifyStyle()) return;
    if (boxMode_) convertBox();
    convertParagraph();
    convertList();
    convertCharacter();
}

namespace {

// Display value -> what the style becomes. Rows in the order of the display
// keywords; a keyword not listed here stops conversion without a block.
struct DisplayRow {
    ValueId display;
    std::uint32_t code;  // argument 1 of the display block
    std::uint16_t styleKind;
    bool boxMode;
    bool goesOn;
};

constexpr DisplayRow kDisplayRows[] = {
    {value::none, displayCode::none, 0, false, false},
    {value::hidden, displayCode::hidden, 0, false, false},
    {value::inline_, displayCode::inline_, styleKind::character, false, true},
    {value::block, displayCode::block, styleKind::paragraph, false, true},
    {value::listItem, displayCode::listItem, styleKind::paragraph, false, true},
    {value::runIn, displayCode::runIn, 0, false, false},
    {value::compact, displayCode::compact, 0, false, false},
    {value::marker, displayCode::marker, 0, false, false},
    {value::table, displayCode::table, styleKind::paragraph, true, true},
    {value::inlineTable, displayCode::inlineTable, styleKind::paragraph, true, true},
    {value::tableRowGroup, displayCode::tableRowGroup, 0, false, false},
    {value::tableHeaderGroup, displayCode::tableHeaderGroup, 0, false, false},
    {value::tableFooterGroup, displayCode::tableFooterGroup, 0, false, false},
    {value::tableRow, displayCode::tableRow, styleKind::paragraph, true, true},
    {value::tableColumnGroup, displayCode::tableColumnGroup, 0, false, false},
    {value::tableColumn, displayCode::tableColumn, 0, false, false},
    {value::tableCell, displayCode::tableCell, styleKind::paragraph, true, true},
    {value::tableCaption, displayCode::tableCaption, 0, false, false},
};

// Without a display keyword: a table cell when the box test holds, else a
// paragraph style without a display block.
constexpr DisplayRow kBoxTestRow = {0, displayCode::tableCell, styleKind::paragraph, true, true};

// Properties whose value being a keyword makes a style without display a box.
constexpr PropertyId kBoxTestProperties[] = {
    prop::borderLeft,  prop::borderBottom, prop::borderRight,   prop::borderTop,     prop::paddingTop,
    prop::paddingLeft, prop::paddingRight, prop::paddingBottom, prop::verticalAlign,
};

constexpr std::uint32_t kDisplayBlockSize = ext::headerSize;
constexpr std::uint32_t kBoxBlockSize = ext::headerSize + boxBlock::payloadSize;

}  // namespace

// Reads display (and, without it, the box test properties). Writes styleKind,
// sets box mode, appends the display block when there is a code. Returns
// false when the style carries nothing but its display code (or nothing).
bool CssToRecordConversion::classifyStyle() {
    const ValueId display = valueKeyword(prop::display);
    const DisplayRow* row = nullptr;
    if (display == 0) {
        bool boxTest = false;
        for (PropertyId property : kBoxTestProperties) boxTest = boxTest || valueKeyword(property) != 0;
        if (!boxTest) {
            image().setU16(rec::styleKind, styleKind::paragraph);
            return true;
        }
        row = &kBoxTestRow;
    } else {
        for (const DisplayRow& candidate : kDisplayRows) {
            if (candidate.display == display) row = &candidate;
        }
        if (row == nullptr) return false;  // inherit and every other keyword
    }
    image().setU16(rec::styleKind, row->styleKind);
    boxMode_ = row->boxMode;
    appendBlockHeader(sink_, boxMode_ ? kBoxBlockSize : kDisplayBlockSize, blockCode::display, row->code);
    return row->goesOn;
}

}  // namespace cssfilter
