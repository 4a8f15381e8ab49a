// cssfilter roundtrip FILE: a host document exported to CSS, that CSS
// imported again, and for every exported style the fields both directions
// carry compared between the document's record and the imported one.
//
// A field counts as carried when export writes it and import reads it back:
// the alignment and keep-together flags, indents and spacing, line spacing,
// borders, list type, face name, size, weight, italic, underline,
// strike-out, text and background colour. Left out: what export does not
// write (no list, automatic colour, no background, a character style's
// unstated character fields, anything equal to the base style's).
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "export/base_reduction.h"
#include "export/rule_writer.h"
#include "filter/exports.h"
#include "hostformats/document_stream.h"
#include "hostformats/filter_error.h"
#include "hostformats/hostrecords.h"
#include "inspect/style_block_dump.h"
#include "platform/win32.h"
#include "tools/commands.h"
#include "tools/host_files.h"

namespace cssfilter::tool {

namespace {

enum class Shown { Signed, Unsigned, Hex, Text };

struct Field {
    const char* name;
    std::size_t offset;
    int width;
    Shown shown;
    std::uint32_t charBit;  // for character styles: the charMask bit that states it
};

constexpr Field kCarried[] = {
    {"paraFlags", rec::paraFlags, 2, Shown::Hex, 0},
    {"leftIndent", rec::leftIndent, 2, Shown::Signed, 0},
    {"rightIndent", rec::rightIndent, 2, Shown::Signed, 0},
    {"spaceBefore", rec::spaceBefore, 2, Shown::Signed, 0},
    {"spaceAfter", rec::spaceAfter, 2, Shown::Signed, 0},
    {"lineSpacing", rec::lineSpacing, 2, Shown::Hex, 0},
    {"borderFlags", rec::borderFlags, 2, Shown::Hex, 0},
    {"borderWidth", rec::borderWidth, 2, Shown::Unsigned, 0},
    {"listType", rec::listType, 2, Shown::Unsigned, 0},
    {"faceName", rec::faceName, 32, Shown::Text, charBit::faceName},
    {"fontHeight", rec::fontHeight, 2, Shown::Signed, charBit::fontHeight},
    {"fontWeight", rec::fontWeight, 2, Shown::Signed, charBit::fontWeight},
    {"italic", rec::italic, 1, Shown::Unsigned, charBit::italic},
    {"underline", rec::underline, 1, Shown::Unsigned, charBit::underline},
    {"strikeout", rec::strikeout, 1, Shown::Unsigned, charBit::strikeout},
    {"textColor", rec::textColor, 4, Shown::Hex, charBit::textColor},
    {"backColor", rec::backColor, 4, Shown::Hex, charBit::backColor},
};

std::string valueText(const std::uint8_t* record, const Field& field) {
    if (field.shown == Shown::Text) {
        std::string face;
        for (int i = 0; i < field.width && record[field.offset + i] != 0; ++i) {
            face += static_cast<char>(record[field.offset + i]);
        }
        return "\"" + face + "\"";
    }
    const std::uint32_t value = field.width == 1   ? readU8(record, field.offset)
                                : field.width == 2 ? readU16(record, field.offset)
                                                   : readU32(record, field.offset);
    char text[32];
    if (field.shown == Shown::Hex) {
        std::snprintf(text, sizeof text, "0x%0*x", 2 * field.width, value);
    } else if (field.shown == Shown::Signed && field.width == 2) {
        std::snprintf(text, sizeof text, "%d", static_cast<std::int16_t>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return text;
}

bool isZero(const std::uint8_t* record, const Field& field) {
    for (int i = 0; i < field.width; ++i) {
        if (record[field.offset + i] != 0) return false;
    }
    return true;
}

// `reduced` is the record after base reduction, as export compares it.
bool carried(const std::uint8_t* record, const std::uint8_t* reduced, const Field& field) {
    const bool paragraph = readU16(record, rec::styleKind) == styleKind::paragraph;
    if (!paragraph && field.charBit != 0 && (readU32(record, rec::charMask) & field.charBit) == 0)
        return false;
    if (field.offset == rec::listType && readU16(record, rec::listType) == listKind::none) return false;
    if (field.offset == rec::textColor && readU32(record, rec::textColor) == hostColor::automatic)
        return false;
    if (field.offset == rec::backColor) {
        const std::uint32_t back = readU32(record, rec::backColor);
        if (back == hostColor::none || back == readU32(record, rec::textColor)) return false;
    }
    // Reset by base reduction: inherited, not written.
    return std::memcmp(record + field.offset, reduced + field.offset,
                       static_cast<std::size_t>(field.width)) == 0;
}

// The imported record named `selector`, or null.
const std::uint8_t* importedRecord(const std::vector<std::uint8_t>& block, const std::string& selector) {
    std::vector<WCHAR> wide(selector.size() + 1);
    const int units = MultiByteToWideChar(CP_ACP, 0, selector.c_str(), static_cast<int>(selector.size() + 1),
                                          wide.data(), static_cast<int>(wide.size()));
    if (units <= 0 || block.size() < styleBlock::records) return nullptr;
    const std::uint32_t count = readU32(block.data(), styleBlock::recordCount);
    std::size_t at = styleBlock::records;
    for (std::uint32_t i = 0; i < count && at + rec::fixedPartSize <= block.size(); ++i) {
        const std::uint8_t* record = block.data() + at;
        const std::uint16_t nameSize = readU16(record, rec::nameSize);
        if (nameSize == 2u * static_cast<unsigned>(units) && at + rec::name + nameSize <= block.size()) {
            bool same = true;
            for (int u = 0; u < units && same; ++u) same = readU16(record, rec::name + 2 * u) == wide[u];
            if (same) return record;
        }
        const std::uint32_t size = readU32(record, rec::recordSize);
        if (size < rec::fixedPartSize) break;
        at += size;
    }
    return nullptr;
}

}  // namespace

int runRoundtrip(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cssfilter roundtrip FILE\n");
        return exitUsage;
    }
    std::vector<char> bytes;
    if (!readWholeFile(argv[1], bytes)) return exitIo;
    const MovableBlock documentBlock = MovableBlock::copyOf(bytes);
    HGLOBAL document = documentBlock.handle();
    if (document == nullptr) {
        std::fprintf(stderr, "cssfilter: out of memory\n");
        return exitIo;
    }

    HGLOBAL textHandle = nullptr;
    DWORD size = 0;
    const int exported = VN_Ex_Export(document, INVALID_HANDLE_VALUE, &textHandle, nullptr, &size);
    if (exported != 0) {
        std::printf("export failed\n");
        printResult(exported);
        return exitFilterError;
    }
    std::vector<char> css(size + 1);
    std::memcpy(css.data(), GlobalLock(textHandle), size + 1);
    GlobalUnlock(textHandle);
    GlobalFree(textHandle);
    std::printf("exported %lu bytes of CSS\n", static_cast<unsigned long>(size));

    HGLOBAL styles = nullptr;
    std::fflush(stdout);
    const int imported = VN_Ex_Import(0, 0, css.data(), &styles, 0, 0);
    std::fflush(stdout);
    if (imported != 0) {
        std::printf("import of the exported CSS failed\n");
        printResult(imported);
        return exitFilterError;
    }
    std::vector<std::uint8_t> block(GlobalSize(styles));
    std::memcpy(block.data(), GlobalLock(styles), block.size());
    GlobalUnlock(styles);
    GlobalFree(styles);
    std::printf("imported %u records\n\n", readU32(block.data(), styleBlock::recordCount));

    int styleCount = 0, fieldCount = 0, differing = 0;
    try {
        DocumentStream stream(document);
        stream.open();
        StyleTable table = stream.readStyleTable();
        for (std::uint16_t position = 1; position <= table.styleCount(); ++position) {
            StyleRecordView view = table.record(position);
            const std::uint16_t kind = view.styleKind();
            if (kind != styleKind::paragraph && kind != styleKind::character) continue;
            // Reduced in table order against the table as it stands, as export
            // does; the unreduced fixed part is kept for the comparison.
            const std::vector<std::uint8_t> original(view.bytes(), view.bytes() + rec::fixedPartSize);
            const std::int16_t baseStyle = view.baseStyle();
            if (baseStyle > 1 && table.hasPosition(baseStyle)) {
                const StyleRecordView base = table.record(static_cast<std::uint16_t>(baseStyle));
                reduceAgainstBase(view, base);
            }
            const std::optional<std::string> selector = selectorFromName(view);
            if (!selector) continue;
            const std::uint8_t* copy = importedRecord(block, *selector);
            if (copy == nullptr) continue;  // the style stated nothing, or it was the default style
            ++styleCount;
            std::printf("%s\n", selector->c_str());
            for (const Field& field : kCarried) {
                if (!carried(original.data(), view.bytes(), field)) continue;
                ++fieldCount;
                const std::string before = valueText(original.data(), field), after = valueText(copy, field);
                const bool same = before == after;
                if (!same) ++differing;
                if (same && isZero(original.data(), field)) continue;  // 0 both ways: not listed
                std::printf("  %-12s %-14s %-14s %s\n", field.name, before.c_str(), after.c_str(),
                            same ? "same" : "DIFFERS");
            }
        }
    } catch (const FilterFailure& failure) {
        std::printf("the document's style table cannot be read\n");
        printResult(static_cast<int>(failure.code()));
        return exitFilterError;
    }
    std::printf("\n%d styles, %d carried fields (zero ones not listed), %d differ\n", styleCount, fieldCount,
                differing);
    return differing == 0 ? exitOk : exitFilterError;
}

}  // namespace cssfilter::tool
