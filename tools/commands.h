// The cssfilter tool's commands: one source file per command, all listed in
// the dispatch table of main.cpp.
#pragma once

namespace cssfilter::tool {

struct Command {
    const char* name;
    const char* arguments;  // for the usage text, e.g. "FILE"
    const char* summary;
    // argv[0] is the command's name; returns the process exit code.
    int (*run)(int argc, char** argv);
};

// Exit codes shared by the commands.
constexpr int exitOk = 0;
constexpr int exitFilterError = 1;  // the filter returned a code other than Ok
constexpr int exitUsage = 2;
constexpr int exitIo = 3;

int runInfo(int argc, char** argv);
int runExport(int argc, char** argv);
int runMakeDoc(int argc, char** argv);
int runImport(int argc, char** argv);
int runRoundtrip(int argc, char** argv);

// Prints "result: Name (code)" on standard output.
void printResult(int code);

}  // namespace cssfilter::tool
