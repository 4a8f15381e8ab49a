// What the tool does through Windows itself: --dll loads a cssfilter.dll
// with LoadLibrary, checks it, resolves its exports by ordinal and reads its
// version resource; an output file handle for the export's file mode comes
// from CreateFile.
#include "platform/win32.h"
// winver.h needs the types of windows.h, which platform/win32.h includes.
#include <fcntl.h>
#include <io.h>
#include <winver.h>

#include <algorithm>
#include <cstdio>

#include "filter_library.h"
#include "host_files.h"

namespace cssfilter::tool {

namespace {

constexpr unsigned kOwnMachine = sizeof(void*) == 8 ? 0x8664 : 0x014C;
// The headers the image check reads lie in the first page.
constexpr std::size_t kHeaderBytes = 4096;

// "1.0.0.0" from the fixed part of the version resource, or empty.
std::string fileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return {};
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixed == nullptr || fixedSize < sizeof *fixed) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu",
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)));
    return text;
}

// The absolute form of `path`, so that LoadLibrary takes the file that was
// checked and no namesake on its search path; `path` itself when it has none.
std::string fullPath(const std::string& path) {
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::string full(size, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

template <typename Function>
void resolve(HMODULE module, int ordinal, Function& function) {
    function = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

std::unique_ptr<FilterLibrary> FilterLibrary::load(const std::string& path, std::string& problem) {
    std::vector<char> image;
    problem = readWholeFile(path, image);
    if (!problem.empty()) return nullptr;
    image.resize(std::min(image.size(), kHeaderBytes));
    problem = checkDllImage(image, kOwnMachine);
    if (!problem.empty()) return nullptr;

    // Its own folder first for what it imports, as a host loading it by path.
    HMODULE module = LoadLibraryExA(fullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        problem = "cannot be loaded (LoadLibrary error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    FilterCalls calls{};
    resolve(module, 1, calls.import);
    resolve(module, 2, calls.exportDocument);
    resolve(module, 5, calls.exImport);
    resolve(module, 6, calls.exExport);
    resolve(module, 7, calls.getFilterInfo);
    const void* const byOrdinal[] = {
        reinterpret_cast<const void*>(calls.import), reinterpret_cast<const void*>(calls.exportDocument),
        reinterpret_cast<const void*>(calls.exImport), reinterpret_cast<const void*>(calls.exExport),
        reinterpret_cast<const void*>(calls.getFilterInfo)};
    for (std::size_t i = 0; i < 5; ++i) {
        const ExportOrdinal& expected = kExportOrdinals[i];
        const auto named = reinterpret_cast<const void*>(GetProcAddress(module, expected.name));
        if (byOrdinal[i] == nullptr) {
            problem =
                "has no export with ordinal " + std::to_string(expected.ordinal) + " (" + expected.name + ")";
        } else if (named != byOrdinal[i]) {
            problem = "exports ordinal " + std::to_string(expected.ordinal) + " under another name than " +
                      expected.name;
        }
        if (!problem.empty()) {
            FreeLibrary(module);
            return nullptr;
        }
    }
    return std::unique_ptr<FilterLibrary>(new FilterLibrary(calls, module, path, fileVersion(path)));
}

FilterLibrary::~FilterLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

void useBinaryStandardOutput() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool FilterLibrary::loadsDlls() {
    return true;
}

OutputHandle OutputHandle::create(const std::string& path, std::string& problem) {
    problem = outputPathProblem(path);
    if (!problem.empty()) return OutputHandle(INVALID_HANDLE_VALUE);
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        problem = error == ERROR_PATH_NOT_FOUND  ? "its folder does not exist"
                  : error == ERROR_ACCESS_DENIED ? "permission denied"
                                                 : "cannot be created (error " + std::to_string(error) + ")";
    }
    return OutputHandle(file);
}

bool OutputHandle::close() {
    const bool closed = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
}

}  // namespace cssfilter::tool
