#include "filter/exports.h"

#include <array>
#include <cstring>
#include <memory>

#include "export/export_context.h"
#include "filter/entry_call.h"
#include "hostformats/hostrecords.h"
#include "import/import_context.h"

using namespace cssfilter;

extern "C" {

std::int16_t WINAPI VN_Import(UINT_PTR, UINT_PTR, UINT_PTR) {
    return static_cast<std::int16_t>(FilterError::NotSupported);
}

std::int16_t WINAPI VN_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut) {
    return VN_Ex_Export(documentHandle, outputFile, outputHandleOut, nullptr, nullptr);
}

std::int16_t WINAPI VN_Ex_Import(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText,
                                 HGLOBAL* stylesOut, UINT_PTR argument5, UINT_PTR argument6) {
    return runEntryCall(kImportOutOfMemory, [&] {
        return std::make_unique<ImportContext>(argument1, argument2, inputText, stylesOut, argument5,
                                               argument6);
    });
}

std::int16_t WINAPI VN_Ex_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                                 LPVOID hostInfo, DWORD* sizeOut) {
    return runEntryCall(kExportOutOfMemory, [&] {
        return std::make_unique<ExportContext>(documentHandle, outputFile, outputHandleOut, hostInfo,
                                               sizeOut);
    });
}

// A null or unreadable record, or a cbSize below 4, leaves the record
// untouched; a short record receives a prefix of the 56-byte image.
void WINAPI GetFilterInfo(LPVOID record) {
    if (record == nullptr || platform::isBadReadRange(record, 4)) return;
    std::uint8_t size[4];
    std::memcpy(size, record, sizeof size);
    std::uint32_t cbSize = readU32(size, 0);
    std::array<std::uint8_t, filterInfo::maxSize> image{};
    if (cbSize >= filterInfo::maxSize) cbSize = filterInfo::maxSize;
    writeU32(image.data(), filterInfo::cbSize, cbSize);
    if (cbSize < 4) return;
    if (platform::isBadWriteRange(record, cbSize)) return;
    writeU32(image.data(), filterInfo::minVersion, doc::minVersion);
    writeU32(image.data(), filterInfo::maxVersion, doc::maxVersion);
    writeU32(image.data(), filterInfo::flags, filterInfo::flagsValue);
    writeU16(image.data(), filterInfo::level, filterInfo::levelValue);
    std::memcpy(record, image.data(), cbSize);
}

}  // extern "C"
