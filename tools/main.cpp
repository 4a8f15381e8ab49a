// cssfilter: a small host for the filter. It calls the filter's exports the
// way a host does and prints what comes back.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "inspect/filter_error_name.h"

namespace cssfilter::tool {

namespace {

// Both the usage text and the dispatch in main walk this table, so a new entry is listed and
// callable at once. The twenty spaces inside the import summary line its second row up with its
// first: 2 + 8 + 1 + 8 + 1 columns, as "FILE.css" overruns the six-wide field.
constexpr Command commands[] = {
    {"info", "", "print the filter's description (GetFilterInfo)", runInfo},
    {"export", "FILE", "export the styles of a host document file as CSS (VN_Ex_Export)", runExport},
    {"make-doc", "JSON OUT", "write the host document that a JSON description gives", runMakeDoc},
    {"import", "FILE.css",
     "import CSS and print the style records (VN_Ex_Import); --json for JSON, --explain to report first\n"
     "                    what the import dropped or left unused, with byte offsets",
     runImport},
    {"roundtrip", "FILE", "export a host document, import its CSS, compare what both carry", runRoundtrip},
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: cssfilter COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& command : commands) {
        std::fprintf(to, "  %-8s %-6s %s\n", command.name, command.arguments, command.summary);
    }
}

}  // namespace

void printResult(int code) {
    // A null name means the code has none; it must be replaced here because printing null through
    // %s is undefined.
    const char* name = filterErrorName(code);
    std::printf("result: %s (%d)\n", name != nullptr ? name : "unknown", code);
}

}  // namespace cssfilter::tool

int main(int argc, char** argv) {
    using namespace cssfilter::tool;
    // The count is tested first, since argv[1] is null when no argument was given.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? exitUsage : exitOk;
    }
    for (const Command& command : commands) {
        // The shift makes the command's own name its argv[0]: "cssfilter export a" arrives as argc
        // 2 with "export", "a".
        if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "cssfilter: unknown command '%s'\n\n", argv[1]);
    printUsage(stderr);
    return exitUsage;
}
