// The cssfilter tool's commands: one source file per command, each a run
// function over its parsed options (main.cpp parses the command line) and
// the filter library every filter call goes through.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "filter_library.h"

namespace cssfilter::tool {

// Exit codes shared by the commands (--help and README.md list them). With
// several files a command exits with the highest code any file gave.
constexpr int exitOk = 0;
constexpr int exitFilterError = 1;  // the filter returned a code other than Ok; roundtrip: fields differ
constexpr int exitUsage = 2;        // the command line is wrong
constexpr int exitIo = 3;           // a file cannot be read, written or loaded; out of memory
constexpr int exitDescription = 4;  // make-doc: the JSON description is malformed or names a wrong field

struct InfoOptions {};
struct ExportOptions {
    std::vector<std::string> files;
    std::string output;  // -o: the CSS written through the export's file mode
};
struct ImportOptions {
    std::vector<std::string> files;
    bool json = false;
    bool explain = false;
    std::string output;  // -o: the raw style block saved
};
struct ShowOptions {
    std::vector<std::string> files;
    bool json = false;
};
struct MakeDocOptions {
    std::string description;
    std::string output;
};
struct CssToDocOptions {
    std::string css;
    std::string output;
};
struct RoundtripOptions {
    std::vector<std::string> files;
};

int runInfo(const InfoOptions& options, const FilterLibrary& filter);
int runExport(const ExportOptions& options, const FilterLibrary& filter);
int runImport(const ImportOptions& options, const FilterLibrary& filter);
int runShow(const ShowOptions& options);
int runMakeDoc(const MakeDocOptions& options);
int runCssToDoc(const CssToDocOptions& options, const FilterLibrary& filter);
int runRoundtrip(const RoundtripOptions& options, const FilterLibrary& filter);

// "PATH: result: Name (code)" on standard error; returns the command's exit
// code for that result.
int reportResult(const std::string& path, int code);
// Runs `each` for every file, with a "== PATH" line on standard output
// before each one when there are several and `headers` is set; returns the
// highest exit code.
int forEachFile(const std::vector<std::string>& files, const std::function<int(const std::string&)>& each,
                bool headers = true);

}  // namespace cssfilter::tool
