// Decoding and printing of style records and style blocks.
#include "inspect/style_block_dump.h"

#include <cstdio>
#include <iterator>

#include "hostformats/hostrecords.h"

namespace cssfilter {
namespace {

// Pads with zeros to at least `digits` digits and never cuts a wider value: hex(0x5, 3) gives
// "0x005" and hex(0x1234, 3) gives "0x1234". A 64-bit value needs at most 19 bytes with prefix and
// NUL, so 32 are enough for the widths used here.
std::string hex(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

DumpItem numberItem(std::string key, std::int64_t value) {
    return DumpItem{std::move(key), std::to_string(value), value};
}

// Leaves `number` empty, which tells a reader of the item that the text is its only form;
// numberItem fills both.
DumpItem textItem(std::string key, std::string text) {
    return DumpItem{std::move(key), std::move(text), {}};
}

// UTF-16 code units to UTF-8; unpaired surrogates and control characters
// as \uXXXX, a quote and a backslash escaped, so the text prints in quotes.
std::string utf8Of(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        // A high surrogate counts as half of a pair only when a low one follows; the test of i + 1
        // comes first so that a high surrogate in last place does not read past the vector.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // The low half is used up here; without this step the loop would meet it again and
            // print it as an unpaired surrogate.
            ++i;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c < 0x20 || c == 0x7F) {
            // Only values below 0x10000 reach this branch, so four hex digits are enough and the
            // text takes seven bytes with its NUL.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // From here on each branch puts the high bits in a lead byte and six bits in each byte
            // after it: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC, and 0x1F600 becomes F0 9F 98
            // 80.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Bytes of an ANSI text field, printable ASCII as is, others as \xNN.
std::string bytesText(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    // Stops at the first NUL or at the field's end, so a field filled to its last byte needs no
    // terminator. Bytes after the NUL do not show in the text.
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        const std::uint8_t c = bytes[i];
        // Quote and backslash take the hex form too (\x22 and \x5c), so dumpRecord can put the
        // text in quotes. Bytes from 0x80 up are not decoded, as their meaning depends on a code
        // page.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return out;
}

// The UTF-16 units of a field or name up to its first NUL within `bytes`.
std::vector<std::uint16_t> unitsOf(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint16_t> units;
    // `i` counts bytes, not units. The test of i + 1 leaves out an odd last byte: a size of 5
    // yields at most two units, and a size of 0 or 1 yields none.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint16_t unit = readU16(bytes, i);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return units;
}

// Chooses how fieldItem reads and prints a field. Signed takes the stored bits as two's
// complement, and LineSpacing prints either an exact value or a percentage, depending on a flag
// bit.
enum class Format { Signed, Unsigned, Hex, Ansi, Wide, LineSpacing };
// Names the record mask that holds a field's bit. A None field has no bit, so it is listed only
// when its bytes are not all zero.
enum class Mask { None, Char, Para };

// One row of the table that drives decodeFixedFields: where the field lies, how it prints and
// which bit marks it. Two rows may share a bit, as faceName and faceNameW do, and then both are
// listed when it is set, even if one of them is empty.
struct FieldRow {
    const char* name;
    std::size_t offset;
    int width;  // bytes; for text fields the field's size
    Format format;
    Mask mask;
    std::uint32_t bit;
};

// The fixed part in offset order (recordSize, styleKind and nameSize are in
// the record's first line; the masks are always printed).
constexpr FieldRow kFields[] = {
    {"baseStyle", rec::baseStyle, 2, Format::Signed, Mask::None, 0},
    {"fontHeight", rec::fontHeight, 2, Format::Signed, Mask::Char, charBit::fontHeight},
    {"fontWeight", rec::fontWeight, 2, Format::Signed, Mask::Char, charBit::fontWeight},
    {"italic", rec::italic, 1, Format::Unsigned, Mask::Char, charBit::italic},
    {"underline", rec::underline, 1, Format::Unsigned, Mask::Char, charBit::underline},
    {"strikeout", rec::strikeout, 1, Format::Unsigned, Mask::Char, charBit::strikeout},
    {"faceName", rec::faceName, 32, Format::Ansi, Mask::Char, charBit::faceName},
    {"faceNameW", rec::faceNameW, 64, Format::Wide, Mask::Char, charBit::faceName},
    {"textColor", rec::textColor, 4, Format::Hex, Mask::Char, charBit::textColor},
    {"backColor", rec::backColor, 4, Format::Hex, Mask::Char, charBit::backColor},
    {"paraFlags", rec::paraFlags, 2, Format::Hex, Mask::Para, paraBit::paraFlags},
    {"leftIndent", rec::leftIndent, 2, Format::Signed, Mask::Para, paraBit::leftIndent},
    {"rightIndent", rec::rightIndent, 2, Format::Signed, Mask::Para, paraBit::rightIndent},
    {"firstIndent", rec::firstIndent, 2, Format::Signed, Mask::Para, paraBit::firstIndent},
    {"spaceBefore", rec::spaceBefore, 2, Format::Signed, Mask::Para, paraBit::spaceBefore},
    {"spaceAfter", rec::spaceAfter, 2, Format::Signed, Mask::Para, paraBit::spaceAfter},
    {"lineSpacing", rec::lineSpacing, 2, Format::LineSpacing, Mask::Para, paraBit::lineSpacing},
    {"borderFlags", rec::borderFlags, 2, Format::Hex, Mask::Para, paraBit::borderFlags},
    {"borderWidth", rec::borderWidth, 2, Format::Unsigned, Mask::Para, paraBit::borderWidth},
    {"borderDistance", rec::borderDistance, 2, Format::Unsigned, Mask::Para, paraBit::borderDistance},
    {"listType", rec::listType, 2, Format::Unsigned, Mask::Para, paraBit::listType},
    {"listAux1", rec::listAux1, 2, Format::Unsigned, Mask::Para, paraBit::numberedListLow},
    {"listSeparator", rec::listSeparator, 1, Format::Unsigned, Mask::Para, paraBit::listSeparator},
    {"listAux2", rec::listAux2, 2, Format::Unsigned, Mask::None, 0},
    {"listAux3", rec::listAux3, 2, Format::Unsigned, Mask::Para, paraBit::numberedListHigh},
    {"listAux4", rec::listAux4, 2, Format::Unsigned, Mask::None, 0},
    {"listAux5", rec::listAux5, 2, Format::Unsigned, Mask::Para, paraBit::listAux5},
    {"bulletChar", rec::bulletChar, 1, Format::Hex, Mask::Para, paraBit::bulletChar},
    {"listAux6", rec::listAux6, 2, Format::Unsigned, Mask::None, 0},
};

// Bytes of the fixed part that no field covers.
struct Range {
    // Half open and counted from the start of the record: {6, 8} stands for bytes 6 and 7.
    std::size_t from, to;
};
// Has to stay in step with kFields. A byte that a field also covers would be printed twice when
// not zero, and one in neither table would not show up in the dump.
constexpr Range kReserved[] = {{6, 8},     {12, 18},   {23, 28},   {60, 76},
                               {140, 142}, {170, 212}, {228, 246}, {256, 274}};

// Returns the raw bits, zero-extended; fieldItem applies the sign. The text fields, 32 and 64
// bytes wide, fall to the default, and their 0 is not used because their formats read the bytes
// directly.
std::uint64_t fieldValue(const std::uint8_t* bytes, const FieldRow& row) {
    switch (row.width) {
        case 1:
            return readU8(bytes, row.offset);
        case 2:
            return readU16(bytes, row.offset);
        case 4:
            return readU32(bytes, row.offset);
        default:
            return 0;
    }
}

bool anyNonZero(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return true;
    }
    return false;
}

DumpItem fieldItem(const std::uint8_t* bytes, const FieldRow& row) {
    const std::uint64_t raw = fieldValue(bytes, row);
    switch (row.format) {
        case Format::Signed:
            // Narrowing to 16 bits restores the sign: raw 0xFFFE prints as -2, where the
            // zero-extended value would print as 65534.
            return numberItem(
                row.name, row.width == 2 ? static_cast<std::int16_t>(raw) : static_cast<std::int64_t>(raw));
        case Format::Unsigned:
            return numberItem(row.name, static_cast<std::int64_t>(raw));
        case Format::Hex:
            // Two digits for each byte, so a two-byte field holding 1 prints as 0x0001.
            return DumpItem{row.name, hex(raw, 2 * row.width), static_cast<std::int64_t>(raw)};
        case Format::Ansi:
            return textItem(row.name, bytesText(bytes + row.offset, static_cast<std::size_t>(row.width)));
        case Format::Wide:
            return textItem(row.name,
                            utf8Of(unitsOf(bytes + row.offset, static_cast<std::size_t>(row.width))));
        case Format::LineSpacing: {
            // With the exact bit set, the bits under valueMask are printed after "exact"; with it
            // clear, the whole value is a percentage, so raw 120 prints as "120%". The item's
            // number stays the raw value, flag included.
            const std::string text = (raw & lineSpacingBit::exact) != 0
                                         ? "exact " + std::to_string(raw & lineSpacingBit::valueMask)
                                         : std::to_string(raw) + "%";
            return DumpItem{row.name, text, static_cast<std::int64_t>(raw)};
        }
    }
    // Reached only for a value outside the enum, since each format returns above; it gives that
    // path a result too.
    return textItem(row.name, "");
}

// The display codes' names, in the order of the codes.
const char* displayName(std::uint32_t code) {
    static const char* const kNames[] = {
        "inline",
        "block",
        "run-in",
        "compact",
        "marker",
        "table",
        "inline-table",
        "table-row-group",
        "table-header-group",
        "table-footer-group",
        "table-row",
        "table-column-group",
        "table-column",
        "table-cell",
        "table-caption",
        "none",
        "hidden",
        "list-item",
    };
    // Ties the length of the list to the range of codes, so adding a code without a name fails to
    // compile. It can't see the order: a name put in the wrong place would still compile and
    // mislabel its code.
    static_assert(std::size(kNames) == displayCode::last - displayCode::first + 1,
                  "one name per display code");
    // The range test must come before the subtraction, because a code below `first` would wrap to
    // a huge unsigned index.
    return code >= displayCode::first && code <= displayCode::last ? kNames[code - displayCode::first]
                                                                   : "unknown";
}

// The printed name of each block code.
struct BlockKindRow {
    std::uint32_t code;
    const char* name;
};

// Looked up by code, so the rows need not follow the order of the codes; a code without a row
// prints as "unknown".
constexpr BlockKindRow kBlockKinds[] = {
    {blockCode::display, "display"},
    {blockCode::relativeFontSize, "font-size"},
    {blockCode::marginAll, "margin-all"},
    {blockCode::marginLeft, "margin-left"},
    {blockCode::marginTop, "margin-top"},
    {blockCode::marginRight, "margin-right"},
    {blockCode::marginBottom, "margin-bottom"},
    {blockCode::whiteSpace, "white-space"},
    {blockCode::width, "width"},
    {blockCode::contextual, "contextual"},
    {blockCode::firstLineIndent, "first-indent"},
};

const char* blockKind(std::uint32_t code) {
    for (const BlockKindRow& row : kBlockKinds) {
        if (row.code == code) return row.name;
    }
    return "unknown";
}

std::string hexBytes(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

// Needs `size` to be at least ext::headerSize and to lie within the readable bytes; decodeBlocks
// checks both before it calls. A smaller size would make payloadSize wrap round to a huge number.
DecodedExtension decodeExtension(const std::uint8_t* block, std::uint32_t size) {
    DecodedExtension out;
    out.blockSize = size;
    out.blockCode = readU32(block, ext::blockCode);
    out.argument1 = readU32(block, ext::argument1);
    out.argument2 = readU32(block, ext::argument2);
    out.argument3 = readU32(block, ext::argument3);
    out.kind = blockKind(out.blockCode);
    const std::uint8_t* payload = block + ext::payload;
    const std::size_t payloadSize = size - ext::headerSize;

    if (out.blockCode == blockCode::display) {
        out.payload.push_back(textItem("name", displayName(out.argument1)));
        // Only a payload of exactly this size is read as a box. A display block with another size
        // keeps its name and has its payload, if any, printed as raw bytes at the end.
        if (payloadSize == boxBlock::payloadSize) {
            // Joins four consecutive 16-bit values, at byte offsets 0, 2, 4 and 6 from `at`, into
            // one text, so that a border or padding group prints as a single item.
            auto four = [&](std::size_t at) {
                return std::to_string(readU16(payload, at)) + " " + std::to_string(readU16(payload, at + 2)) +
                       " " + std::to_string(readU16(payload, at + 4)) + " " +
                       std::to_string(readU16(payload, at + 6));
            };
            const std::uint32_t background = readU32(payload, boxBlock::background);
            const std::uint32_t mask = readU32(payload, boxBlock::mask);
            // The first byte after the one-byte vertical alignment; the bytes from here up to the
            // mask belong to no item, and they are listed only when one of them is not zero.
            constexpr std::size_t reserved = boxBlock::verticalAlign + 1;
            out.payload.push_back(textItem("border", four(boxBlock::borderLeft)));
            out.payload.push_back(textItem("padding", four(boxBlock::paddingLeft)));
            out.payload.push_back(DumpItem{"background", hex(background, 8), background});
            out.payload.push_back(numberItem("valign", readU8(payload, boxBlock::verticalAlign)));
            if (anyNonZero(payload + reserved, boxBlock::mask - reserved))
                out.payload.push_back(
                    textItem("reserved", hexBytes(payload + reserved, boxBlock::mask - reserved)));
            out.payload.push_back(DumpItem{"mask", hex(mask, 3), mask});
            // Returns here because the payload is fully decoded; going on would print the same
            // bytes again as hex.
            return out;
        }
    } else if (out.blockCode == blockCode::whiteSpace) {
        // There is no return in this branch, so a white-space block that carries a payload gets
        // its bytes listed after the name.
        const std::uint32_t a = out.argument1;
        out.payload.push_back(textItem("name", a == whiteSpaceCode::normal   ? "normal"
                                               : a == whiteSpaceCode::pre    ? "pre"
                                               : a == whiteSpaceCode::nowrap ? "nowrap"
                                                                             : "unknown"));
    }
    // A four-byte payload is shown as one signed number, also for a block code with no known name.
    // Display, white-space and contextual blocks are left out, so theirs appear as hex bytes
    // instead.
    if (payloadSize == 4 && out.blockCode != blockCode::display && out.blockCode != blockCode::whiteSpace &&
        out.blockCode != blockCode::contextual) {
        out.payload.push_back(numberItem("payload", readI32(payload, 0)));
    } else if (payloadSize != 0) {
        out.payload.push_back(textItem("bytes", hexBytes(payload, payloadSize)));
    }
    return out;
}

// The masks, every field that is marked or not zero, and each reserved byte
// that is not zero.
void decodeFixedFields(const std::uint8_t* bytes, DecodedRecord& out) {
    // Reads at fixed offsets without a check of its own; decodeRecord has made sure that the whole
    // fixed part is there.
    const std::uint32_t charMask = readU32(bytes, rec::charMask);
    const std::uint32_t paraMask = readU32(bytes, rec::paraMask);
    out.fields.push_back(DumpItem{"charMask", hex(charMask, 3), charMask});
    out.fields.push_back(DumpItem{"paraMask", hex(paraMask, 5), paraMask});
    for (const FieldRow& row : kFields) {
        // A None row gets a mask of 0, so it can't count as marked whatever its bit says.
        const std::uint32_t mask = row.mask == Mask::Char ? charMask : row.mask == Mask::Para ? paraMask : 0;
        const bool marked = (mask & row.bit) != 0;
        const bool nonZero = anyNonZero(bytes + row.offset, static_cast<std::size_t>(row.width));
        // Both tests are needed. A marked zero is a stated value, so italic 0 with its bit set is
        // listed; a value whose bit is clear is listed as well, so that stray data shows up in a
        // comparison.
        if (marked || nonZero) out.fields.push_back(fieldItem(bytes, row));
    }
    for (const Range& range : kReserved) {
        // One item for each byte, keyed by its offset, such as "reserved@6". These come after all
        // the named fields, not between them.
        for (std::size_t at = range.from; at < range.to; ++at) {
            if (bytes[at] != 0)
                out.fields.push_back(
                    DumpItem{"reserved@" + std::to_string(at), hex(bytes[at], 2), bytes[at]});
        }
    }
}

// The name (which the caller has checked lies before `end`): its text, and a
// problem unless it is exactly its UTF-16 units and one NUL.
void decodeName(const std::uint8_t* bytes, DecodedRecord& out) {
    // nameSize counts bytes and includes the NUL, while `units` ends before the first NUL.
    const std::vector<std::uint16_t> units = unitsOf(bytes + rec::name, out.nameSize);
    out.name = utf8Of(units);
    // For "H1" nameSize is 6: two units plus the NUL make 6 / 2 = 3. A NUL in the middle fails the
    // count: "a", NUL, "b", NUL has size 8, but 1 + 1 is not 4. The test for less than 2 stands
    // before the read at nameSize - 2, which would otherwise start before the name.
    if (out.nameSize % 2 != 0 || out.nameSize < 2 || units.size() + 1 != out.nameSize / 2u ||
        readU16(bytes, rec::name + out.nameSize - 2) != 0) {
        out.problems.push_back("name is not exactly its units and one NUL");
    }
}

// The extension blocks from `at` up to `end`, stopping at the first one
// whose header or size does not fit.
void decodeBlocks(const std::uint8_t* bytes, std::size_t at, std::size_t end, DecodedRecord& out) {
    // Needs `at` to be no greater than `end` on entry, which decodeRecord's check of the name
    // ensures. Each step is at most end - at, so the subtractions below can't wrap.
    while (at < end) {
        if (end - at < ext::headerSize) {
            out.problems.push_back("block header runs past the record at " + std::to_string(at));
            return;
        }
        const std::uint32_t size = readU32(bytes + at, ext::blockSize);
        // The lower limit also keeps the loop moving, since a size of 0 would leave `at` in place
        // for good. Comparing with end - at avoids a sum that could overflow.
        if (size < ext::headerSize || size > end - at) {
            out.problems.push_back("block size " + std::to_string(size) + " at " + std::to_string(at) +
                                   " does not fit the record");
            return;
        }
        out.blocks.push_back(decodeExtension(bytes + at, size));
        at += size;
    }
}

}  // namespace

DecodedRecord decodeRecord(const std::uint8_t* bytes, std::size_t available) {
    DecodedRecord out;
    // Must come before every read. The empty result has recordSize 0, which also makes
    // decodeStyleBlock end its walk.
    if (available < rec::fixedPartSize) {
        out.problems.push_back("fixed part runs past the end (" + std::to_string(available) + " bytes left)");
        return out;
    }
    out.recordSize = readU32(bytes, rec::recordSize);
    out.styleKind = readU16(bytes, rec::styleKind);
    out.nameSize = readU16(bytes, rec::nameSize);
    decodeFixedFields(bytes, out);

    // Takes the smaller of the stated and the available size: with recordSize 400 and 300 bytes
    // left, the record is reported and still decoded up to byte 300.
    const std::size_t end = out.recordSize < available ? out.recordSize : available;
    if (out.recordSize > available) out.problems.push_back("recordSize runs past the end");
    // The blocks start where the name ends, so without a name that fits there is no place to look
    // for them. The fields decoded so far stay in the result.
    if (rec::name + out.nameSize > end) {
        out.problems.push_back("name runs past the record");
        return out;
    }
    decodeName(bytes, out);
    decodeBlocks(bytes, rec::name + out.nameSize, end, out);
    return out;
}

DecodedStyleBlock decodeStyleBlock(const std::uint8_t* bytes, std::size_t size) {
    DecodedStyleBlock out;
    out.blockBytes = size;
    if (size < styleBlock::records) {
        out.problems.push_back("header runs past the end");
        return out;
    }
    out.usedSize = readU32(bytes, styleBlock::usedSize);
    out.headerSize = readU32(bytes, styleBlock::headerSize);
    out.headerTag = readU32(bytes, styleBlock::headerTag);
    out.recordCount = readU32(bytes, styleBlock::recordCount);
    if (out.usedSize != size) out.problems.push_back("usedSize differs from the block size");
    // Records are read up to the smaller of the two sizes: usedSize 500 in a block of 512 bytes
    // ends the walk at 500, and a usedSize beyond the block can't lead outside it.
    const std::size_t end = out.usedSize < size ? out.usedSize : size;
    std::size_t at = styleBlock::records;
    for (std::uint32_t i = 0; i < out.recordCount; ++i) {
        // Stops a recordCount larger than the block can hold, and a usedSize that ends inside the
        // header; in that case end - at below would wrap.
        if (at >= end) {
            out.problems.push_back("record " + std::to_string(i) + " starts past usedSize");
            break;
        }
        DecodedRecord record = decodeRecord(bytes + at, end - at);
        const std::uint32_t step = record.recordSize;
        out.records.push_back(std::move(record));
        // The next record can be found only through this one's size. A step of 0 would decode the
        // same bytes again for each remaining count, and one beyond the end would leave the block.
        // The record itself is already kept, with its problems.
        if (step < rec::fixedPartSize || step > end - at) break;
        at += step;
    }
    // Checked only when as many records were decoded as the header counts; a walk that stopped
    // earlier has no end to compare. If the last record broke the walk, `at` is still that
    // record's start.
    if (at != end && out.records.size() == out.recordCount) {
        out.problems.push_back("records end at " + std::to_string(at) + ", usedSize is " +
                               std::to_string(end));
    }
    return out;
}

std::string dumpRecord(const DecodedRecord& record) {
    std::string out = "\"" + record.name + "\" kind " + std::to_string(record.styleKind) + ", size " +
                      std::to_string(record.recordSize) + ", nameSize " + std::to_string(record.nameSize) +
                      "\n";
    for (const DumpItem& field : record.fields) {
        // Only the face names hold free text, which may contain spaces or be empty; the quotes
        // show where it begins and ends. The decoders have already escaped quotes inside it.
        const bool quoted = field.key == "faceName" || field.key == "faceNameW";
        out += "  " + field.key + " " + (quoted ? "\"" + field.text + "\"" : field.text) + "\n";
    }
    for (const DecodedExtension& block : record.blocks) {
        // The arguments print as stored, unsigned: one that holds -1 appears as 4294967295.
        out += "  block " + std::to_string(block.blockCode) + " " + block.kind + " (" +
               std::to_string(block.blockSize) + ") args " + std::to_string(block.argument1) + " " +
               std::to_string(block.argument2) + " " + std::to_string(block.argument3);
        for (const DumpItem& item : block.payload) {
            // A "name" item prints its text alone, as in " table-cell", while others print key and
            // text, as in " valign 2".
            out += item.key == "name" ? " " + item.text : " " + item.key + " " + item.text;
        }
        out += "\n";
    }
    for (const std::string& problem : record.problems) out += "  PROBLEM " + problem + "\n";
    return out;
}

std::string dumpStyleBlock(const DecodedStyleBlock& block) {
    std::string out = "style block: usedSize " + std::to_string(block.usedSize) + ", headerSize " +
                      std::to_string(block.headerSize) + ", headerTag " + std::to_string(block.headerTag) +
                      ", recordCount " + std::to_string(block.recordCount) + "\n";
    for (const DecodedRecord& record : block.records) out += dumpRecord(record);
    // Problems of the block start at the margin and come last, while those of a record are
    // indented under it, so the two can be told apart.
    for (const std::string& problem : block.problems) out += "PROBLEM " + problem + "\n";
    return out;
}

std::string dumpRecord(const std::uint8_t* bytes, std::size_t available) {
    return dumpRecord(decodeRecord(bytes, available));
}

std::string dumpStyleBlock(const std::uint8_t* bytes, std::size_t size) {
    return dumpStyleBlock(decodeStyleBlock(bytes, size));
}

}  // namespace cssfilter
