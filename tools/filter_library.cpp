/*
 * Binds the tool to one set of filter calls and checks the bytes of a DLL before it is used.
 * linked() stores the addresses of the built-in exports with a null module, and that null is what
 * isLinked() and so description() go by. checkDllImage() walks from the DOS header to the PE
 * header, each step proving the range that the next one reads.
 */
#include "filter_library.h"

#include <cstdint>

#include "cssfilter.h"
#include "filter/exports.h"

namespace cssfilter::tool {

namespace {

// Starts at the highest byte, so 4C 01 gives 0x014C whatever the host's byte order. It checks no
// bounds: the caller must have shown that at + width lies within bytes.
std::uint32_t readLittle(const std::vector<char>& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

const char* machineName(unsigned machine) {
    switch (machine) {
        case 0x014C:
            return "32-bit (i386)";
        case 0x8664:
            return "64-bit (x86-64)";
        case 0xAA64:
            return "ARM64";
        default:
            return nullptr;
    }
}

}  // namespace

const ExportOrdinal kExportOrdinals[5] = {
    {CSSF_ORDINAL_VN_IMPORT, "VN_Import"},           {CSSF_ORDINAL_VN_EXPORT, "VN_Export"},
    {CSSF_ORDINAL_VN_EX_IMPORT, "VN_Ex_Import"},     {CSSF_ORDINAL_VN_EX_EXPORT, "VN_Ex_Export"},
    {CSSF_ORDINAL_GET_FILTER_INFO, "GetFilterInfo"},
};

std::unique_ptr<FilterLibrary> FilterLibrary::linked() {
    const FilterCalls calls{&VN_Import, &VN_Export, &VN_Ex_Import, &VN_Ex_Export, &GetFilterInfo};
    return std::unique_ptr<FilterLibrary>(new FilterLibrary(calls, nullptr, {}, {}));
}

std::string FilterLibrary::description() const {
    if (isLinked()) return "linked into the tool";
    return path_ + (version_.empty() ? " (no version resource)" : ", file version " + version_);
}

std::string checkDllImage(const std::vector<char>& image, unsigned machine) {
    // The DOS header's "MZ" and the offset of the PE signature at 0x3C; then
    // "PE\0\0", the machine (u16), and the characteristics (u16) at 22.
    if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z')
        return "is not a DLL (no executable header)";
    const std::uint32_t pe = readLittle(image, 0x3C, 4);
    // The offset comes from the file, so it is compared with the size first; the subtraction then
    // cannot wrap. The 24 bytes reach past the characteristics read at 22 below.
    if (pe > image.size() || image.size() - pe < 24 || readLittle(image, pe, 4) != 0x00004550) {
        return "is not a DLL (no PE header)";
    }
    const unsigned found = readLittle(image, pe + 4, 2);
    if (found != machine) {
        const char* foundName = machineName(found);
        return std::string("is a ") + (foundName != nullptr ? foundName : "foreign-machine") +
               " DLL; this cssfilter.exe is " + machineName(machine) +
               " and loads only DLLs of its own machine";
    }
    constexpr unsigned kImageFileDll = 0x2000;
    if ((readLittle(image, pe + 22, 2) & kImageFileDll) == 0) return "is a program, not a DLL";
    return {};
}

}  // namespace cssfilter::tool
