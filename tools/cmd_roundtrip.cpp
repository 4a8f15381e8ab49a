// cssfilter roundtrip FILE.css: the host-like round trip of a style sheet
// (inspect/host_roundtrip.h) through the exports, its report printed; exit
// code 1 only when a call of the filter failed.
//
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "export/carried_fields.h"
#include "export/export_context.h"
#include "export/rule_writer.h"
#include "filter/exports.h"
#include "host_files.h"
#include "hostformats/filter_error.h"
#include "hostformats/hostrecords.h"
#include "inspect/filter_calls.h"
#include "inspect/host_roundtrip.h"
#include "inspect/style_block_dump.h"
#include "platform/win32.h"

namespace cssfilter::tool {

namespace {

// One style the export converted: its selector and its fixed part before
// and after base reduction.
struct ConvertedStyle {
    std::string selector;
    std::vector<std::uint8_t> unreduced;
    std::vector<std::uint8_t> reduced;
};

// The export's own conversion, watched: every style the walk hands over is
// kept as it was before and after the conversion reduced it.
class WatchedConversion final : public StyleConversion {
  public:
    explicit WatchedConversion(std::vector<ConvertedStyle>* styles)
        : styles_(styles), conversion_(makeStyleConversion()) {}

    void convertStyle(StyleTable& table, std::uint16_t position) override {
        const StyleRecordView before = table.record(position);
        const std::optional<std::string> selector = selectorFromName(before);
        std::vector<std::uint8_t> unreduced(before.bytes(), before.bytes() + rec::fixedPartSize);
        conversion_->convertStyle(table, position);
        if (!selector) return;
        const StyleRecordView after = table.record(position);
        styles_->push_back({*selector, std::move(unreduced),
                            std::vector<std::uint8_t>(after.bytes(), after.bytes() + rec::fixedPartSize)});
    }

    void writeRules(OutputSink& sink) override { conversion_->writeRules(sink); }

  private:
    std::vector<ConvertedStyle>* styles_;
    std::unique_ptr<StyleConversion> conversion_;
};

std::string valueText(const std::uint8_t* record, const CarriedField& field) {
    if (field.form == FieldForm::text) {
        std::string face;
        for (std::size_t i = 0; i < field.width && record[field.offset + i] != 0; ++i) {
            face += static_cast<char>(record[field.offset + i]);
        }
        return "\"" + face + "\"";
    }
    const std::uint32_t value = field.width == 1   ? readU8(record, field.offset)
                                : field.width == 2 ? readU16(record, field.offset)
                                                   : readU32(record, field.offset);
    char text[32];
    if (field.form == FieldForm::bits) {
        std::snprintf(text, sizeof text, "0x%0*x", static_cast<int>(2 * field.width), value);
    } else if (field.form == FieldForm::signedNumber && field.width == 2) {
        std::snprintf(text, sizeof text, "%d", static_cast<std::int16_t>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return text;
}

bool isZero(const std::uint8_t* record, const CarriedField& field) {
    for (std::size_t i = 0; i < field.width; ++i) {
        if (record[field.offset + i] != 0) return false;
    }
    return true;
}

// The ANSI text as UTF-8, the form the decoder gives names in.
std::string utf8FromAnsi(const std::string& ansi) {
    std::vector<WCHAR> wide(ansi.size() + 1);
    const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    std::string out;
    for (int i = 0; i < units; ++i) {
        const unsigned unit = wide[static_cast<std::size_t>(i)];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// The fixed part of the imported record named `selector`, or null.
const std::uint8_t* importedRecord(const std::vector<std::uint8_t>& block, const DecodedStyleBlock& decoded,
                                   const std::string& selector) {
    const std::string name = utf8FromAnsi(selector);
    std::size_t at = styleBlock::records;
    for (const DecodedRecord& record : decoded.records) {
        if (at + rec::fixedPartSize > block.size()) break;
        if (record.name == name) return block.data() + at;
        at += record.recordSize;
    }
    return nullptr;
}

// A name ending in ".css", in any case.
bool isStyleSheetName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending == ".css";
}

int sheetRoundtrip(const std::string& path, const std::vector<char>& text, const FilterCalls& filter) {
    const RoundTripReport report = roundTripCss(filter, std::string_view(text.data(), text.size()));
    std::fputs(printRoundTrip(report).c_str(), stdout);
    if (!report.failedStep.empty()) {
        if (report.failedCode >= 0) reportResult(path, report.failedCode);
        return exitFilterError;
    }
    return exitOk;  // differences are the report, not a failure: most sheets lose something
}

int roundtripOne(const std::string& path, const FilterCalls& calls) {
    std::vector<char> bytes;
    if (!readFileOrReport(path, bytes)) return exitIo;
    if (isStyleSheetName(path)) return sheetRoundtrip(path, bytes, calls);
    const MovableBlock documentBlock = MovableBlock::copyOf(bytes);
    HGLOBAL document = documentBlock.handle();
    if (document == nullptr) {
        std::fprintf(stderr, "cssfilter: out of memory\n");
        return exitIo;
    }

    MovableBlock text;
    DWORD size = 0;
    const int exported = calls.exExport(document, INVALID_HANDLE_VALUE, text.receive(), nullptr, &size);
    if (exported != 0) {
        std::printf("export failed\n");
        reportResult(path, exported);
        return exitFilterError;
    }
    std::vector<char> css = text.contents();
    css.resize(std::size_t{size} + 1);
    std::printf("exported %lu bytes of CSS\n", static_cast<unsigned long>(size));

    MovableBlock styles;
    std::fflush(stdout);
    const int imported = calls.exImport(0, 0, css.data(), styles.receive(), 0, 0);
    std::fflush(stdout);
    if (imported != 0) {
        std::printf("import of the exported CSS failed\n");
        reportResult(path, imported);
        return exitFilterError;
    }
    const std::vector<char> contents = styles.contents();
    const std::vector<std::uint8_t> block(contents.begin(), contents.end());
    std::printf("imported %u records\n\n", readU32(block.data(), styleBlock::recordCount));

    // The walk and the reduction are the export's own, run again on the
    // document; the fields compared are those the export says a style states.
    std::vector<ConvertedStyle> converted;
    try {
        HGLOBAL again = nullptr;
        ExportContext context(document, INVALID_HANDLE_VALUE, &again, nullptr, nullptr,
                              std::make_unique<WatchedConversion>(&converted));
        context.run();
        GlobalFree(again);
    } catch (const FilterFailure& failure) {
        std::printf("the document's style table cannot be read\n");
        reportResult(path, static_cast<int>(failure.code()));
        return exitFilterError;
    }
    const DecodedStyleBlock decoded = decodeStyleBlock(block.data(), block.size());
    int styleCount = 0, fieldCount = 0, differing = 0;
    for (const ConvertedStyle& style : converted) {
        const std::uint8_t* copy = importedRecord(block, decoded, style.selector);
        if (copy == nullptr) continue;  // the style stated nothing
        ++styleCount;
        std::printf("%s\n", style.selector.c_str());
        for (const CarriedField& field : carriedFields()) {
            if (!statesField(style.unreduced.data(), style.reduced.data(), field)) continue;
            ++fieldCount;
            const std::string before = valueText(style.unreduced.data(), field),
                              after = valueText(copy, field);
            const bool same = before == after;
            if (!same) ++differing;
            if (same && isZero(style.unreduced.data(), field)) continue;  // 0 both ways: not listed
            std::printf("  %-12s %-14s %-14s %s\n", field.name, before.c_str(), after.c_str(),
                        same ? "same" : "DIFFERS");
        }
    }
    std::printf("\n%d styles, %d carried fields (zero ones not listed), %d differ\n", styleCount, fieldCount,
                differing);
    return differing == 0 ? exitOk : exitFilterError;
}

}  // namespace

int runRoundtrip(const RoundtripOptions& options, const FilterLibrary& filter) {
    return forEachFile(options.files,
                       [&](const std::string& path) { return roundtripOne(path, filter.calls()); });
}

}  // namespace cssfilter::tool
