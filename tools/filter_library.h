// The filter the commands call: the exports linked into the tool, or (in a
// Windows build, with --dll) a cssfilter.dll loaded with LoadLibrary and its
// exports resolved by ordinal. Every command reaches the filter only through
// the FilterCalls of one FilterLibrary.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "inspect/filter_calls.h"
#include "platform/win32.h"

namespace cssfilter::tool {

class FilterLibrary {
  public:
    // The exports linked into the tool.
    static std::unique_ptr<FilterLibrary> linked();
    // The DLL at `path`, checked before it is loaded (a PE image of the
    // tool's own machine that is a DLL) and after (all five ordinals, each
    // the export of its name). Null when it cannot be used, with `problem`
    // saying why ("not found", "is a 64-bit (x86-64) DLL, ...",
    // "has no export with ordinal 6 (VN_Ex_Export)"). Without a Windows
    // build, always null.
    static std::unique_ptr<FilterLibrary> load(const std::string& path, std::string& problem);

    FilterLibrary(const FilterLibrary&) = delete;
    FilterLibrary& operator=(const FilterLibrary&) = delete;
    ~FilterLibrary();

    // Whether this build can load a DLL at all (Windows builds).
    static bool loadsDlls();

    const FilterCalls& calls() const { return calls_; }
    bool isLinked() const { return module_ == nullptr; }
    // For --version: "linked into the tool", or the DLL's path and the
    // version its resource gives.
    std::string description() const;

  private:
    FilterLibrary(const FilterCalls& calls, HMODULE module, std::string path, std::string version)
        : calls_(calls), module_(module), path_(std::move(path)), version_(std::move(version)) {}

    FilterCalls calls_;
    HMODULE module_;  // owned; null for the linked exports
    std::string path_;
    std::string version_;
};

// The five exports: ordinal, name, for loading and messages.
struct ExportOrdinal {
    int ordinal;
    const char* name;
};
extern const ExportOrdinal kExportOrdinals[5];

// Checks that `image` (the first bytes of a file, at least its headers) is
// a PE DLL for the machine `machine` (0x014C i386, 0x8664 x86-64). Returns
// the empty string, or the reason it is not.
std::string checkDllImage(const std::vector<char>& image, unsigned machine);

}  // namespace cssfilter::tool
