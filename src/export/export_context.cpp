#include "export/export_context.h"

#include <utility>

namespace cssfilter {

namespace {
// The host structure behind hostInfo; it is checked, never interpreted.
constexpr UINT_PTR hostInfoSize = 450;
constexpr char16_t defaultStyleName[] = u"[NORMAL]";
constexpr std::size_t defaultStyleNameUnits = sizeof(defaultStyleName) / sizeof(char16_t) - 1;
// The shortest nameSize whose name is compared with the default style's.
constexpr std::uint16_t defaultStyleMinNameSize = 9;
}  // namespace

ExportContext::ExportContext(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                             LPVOID hostInfo, DWORD* sizeOut)
    : ExportContext(documentHandle, outputFile, outputHandleOut, hostInfo, sizeOut, makeStyleConversion()) {}

ExportContext::ExportContext(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                             LPVOID hostInfo, DWORD* sizeOut, std::unique_ptr<StyleConversion> conversion)
    : conversion_(std::move(conversion)),
      hostInfo_(hostInfo),
      document_(documentHandle),
      sink_(outputFile, outputHandleOut, sizeOut) {}

void ExportContext::run() {
    document_.open();
    if (hostInfo_ != nullptr && platform::isBadReadRange(hostInfo_, hostInfoSize)) hostInfo_ = nullptr;
    sink_.open();
    StyleTable table = document_.readStyleTable();
    walkStyles(table);
    conversion_->writeRules(sink_);
    sink_.finish();
}

bool isDefaultStyleName(const std::uint8_t* name, std::size_t units) {
    if (units != defaultStyleNameUnits) return false;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint16_t unit = readU16(name, 2 * i);
        if (unit >= u'a' && unit <= u'z') unit = static_cast<std::uint16_t>(unit - (u'a' - u'A'));
        if (unit != defaultStyleName[i]) return false;
    }
    return true;
}

// Visits the styleCount records in table order and hands each one that has
// a name, is a paragraph or character style and is not the first default
// style to the conversion. Raises BadInput when a record it reads lies outside the
// document; the caller's block is untouched (the table reads it and copies
// what it changes).
void ExportContext::walkStyles(StyleTable& table) {
    bool defaultFound = false;
    for (unsigned position = 1; position <= table.styleCount(); ++position) {
        const auto at = static_cast<std::uint16_t>(position);
        const StyleRecordView record = table.current(at);
        const std::uint16_t nameSize = record.nameSize();
        if (nameSize <= rec::emptyNameSize) continue;
        const std::uint16_t kind = record.styleKind();
        if (kind != styleKind::paragraph && kind != styleKind::character) continue;
        if (!defaultFound && nameSize >= defaultStyleMinNameSize &&
            isDefaultStyleName(record.nameBytes(), record.nameLength())) {
            defaultFound = true;
            continue;
        }
        conversion_->convertStyle(table, at);
    }
}

}  // namespace cssfilter
