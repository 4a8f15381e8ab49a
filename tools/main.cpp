// cssfilter: a small host for the filter. It calls the filter's exports the
// way a host does and prints what comes back. The command line is parsed
// here (CLI11); each command runs from its own source file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "commands.h"
#include "host_files.h"
#include "inspect/filter_error_name.h"

namespace cssfilter::tool {

namespace {

// Turns a command line into one command run and one exit code. Control goes from main to run,
// which has defineCommands bind the CLI11 options to an Options object, parses, obtains a
// FilterLibrary and hands both to the chosen command. The two functions outside the unnamed
// namespace, forEachFile and reportResult, serve the commands' own source files. Exit codes are
// combined with std::max in forEachFile and main, so their numeric order is their order of
// severity, and a new code must be placed with that in mind.
constexpr const char* kExitCodes =
    "exit codes:\n"
    "  0  ok\n"
    "  1  the filter returned a result other than Ok (roundtrip of a document: a carried field differs)\n"
    "  2  usage: the command line is wrong\n"
    "  3  input/output: a file cannot be read, written or loaded, or memory ran out\n"
    "  4  make-doc: the JSON description is malformed or names a wrong field\n"
    "With several files a command exits with the highest code any file gave.";

// The parser holds references to these members and writes to them during app.parse, so the object
// must stay in place until parsing is done. An option that is not given leaves its member at the
// default.
struct Options {
    std::string dll;
    bool version = false;
    InfoOptions info;
    ExportOptions exportCss;
    ImportOptions import;
    ShowOptions show;
    MakeDocOptions makeDoc;
    CssToDocOptions cssToDoc;
    RoundtripOptions roundtrip;
};

// The app owns the returned command, so the pointer is good only as long as the app lives. Setting
// the footer here makes the help of a single command list the exit codes too.
CLI::App* command(CLI::App& app, const char* name, const char* summary) {
    CLI::App* sub = app.add_subcommand(name, summary);
    sub->footer(kExitCodes);
    return sub;
}

void defineCommands(CLI::App& app, Options& o) {
    // Options start with '-' on every system: "/work/a.css" is a file, also
    // for cssfilter.exe under Wine (set first: commands inherit it).
    app.allow_windows_style_options(false);
    app.add_option("--dll", o.dll,
                   "run every filter call through this cssfilter.dll, loaded and resolved by ordinal "
                   "(Windows builds)")
        ->type_name("PATH");
    app.add_flag("--version", o.version, "print the tool's and the filter's version, and which DLL is used");
    app.footer(kExitCodes);
    // Lets a command pass options it does not know up to the app, so "cssfilter info --dll PATH"
    // works like "cssfilter --dll PATH info". Commands copy this setting when they are added, so
    // it has to come before the first of them.
    app.fallthrough();
    // The minimum of zero keeps "cssfilter --version" valid without a command; run deals with the
    // case where neither is given.
    app.require_subcommand(0, 1);

    command(app, "info", "print the filter's description (GetFilterInfo)");

    CLI::App* exportCss =
        command(app, "export",
                "export the styles of host document files as CSS (VN_Ex_Export): the CSS alone "
                "on standard output, status lines on standard error");
    // Bound to a list, so it takes one or more files; required() turns an empty list into a usage
    // error during parsing.
    exportCss->add_option("FILE", o.exportCss.files, "host document files")->required();
    exportCss
        ->add_option("-o,--output", o.exportCss.output,
                     "write the CSS into this file through the export's file mode (one FILE)")
        ->type_name("OUT.css");

    CLI::App* import = command(app, "import",
                               "import style sheets and print the style records (VN_Ex_Import), one result "
                               "line per file on standard error");
    import->add_option("FILE", o.import.files, "CSS files (8-bit, or UTF-8 or UTF-16 with a byte-order mark)")
        ->required();
    import->add_flag("--json", o.import.json,
                     "print the style block as JSON (with --explain, the report too)");
    import->add_flag("--explain", o.import.explain,
                     "report first what the import dropped or left unused, with line:column, the token at "
                     "each error and its cause (the linked filter only)");
    import
        ->add_option("-o,--output", o.import.output, "also save the raw style block in this file (one FILE)")
        ->type_name("BLOCKFILE");

    CLI::App* show = command(app, "show", "print a style block saved by import -o, as import prints it");
    show->add_option("BLOCKFILE", o.show.files, "saved style blocks")->required();
    show->add_flag("--json", o.show.json, "print it as JSON");

    CLI::App* makeDoc = command(app, "make-doc", "write the host document that a JSON description gives");
    // Positionals fill in the order they are added: the first word is the description, the second
    // the output. Swapping these two lines would swap their meaning on the command line.
    makeDoc->add_option("JSON", o.makeDoc.description, "the description")->required();
    makeDoc->add_option("OUT", o.makeDoc.output, "the document file to write")->required();

    CLI::App* cssToDoc = command(
        app, "css-to-doc", "import a style sheet and lay its records into a host document as a host would");
    cssToDoc->add_option("FILE.css", o.cssToDoc.css, "the style sheet")->required();
    cssToDoc->add_option("OUT", o.cssToDoc.output, "the document file to write")->required();

    CLI::App* roundtrip =
        command(app, "roundtrip",
                "export host documents, import their CSS, compare what both carry; for FILE.css "
                "the host-like round trip of a style sheet and what it loses");
    roundtrip->add_option("FILE", o.roundtrip.files, "host document files or style sheets (.css)")
        ->required();
}

int printVersion(const FilterLibrary& filter) {
    std::printf("cssfilter tool %s\n", CSSFILTER_VERSION_TEXT);
    std::printf("filter: %s\n", filter.description().c_str());
    return exitOk;
}

int run(int argc, char** argv) {
    // Comes before parsing because a help request already writes to standard output from within
    // app.exit.
    useBinaryStandardOutput();
    CLI::App app(
        "cssfilter: runs the filter's exports on files the way a host does, and prints what comes back",
        "cssfilter");
    Options o;
    defineCommands(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the error message and returns 0 for a help request. CLI11's
        // own nonzero codes are all reduced to exitUsage, so they never reach the caller.
        const int printed = app.exit(error);
        return printed == 0 ? exitOk : exitUsage;
    }

    std::unique_ptr<FilterLibrary> filter;
    if (o.dll.empty()) {
        filter = FilterLibrary::linked();
    } else {
        std::string problem;
        filter = FilterLibrary::load(o.dll, problem);
        if (filter == nullptr) {
            std::fprintf(stderr, "cssfilter: %s: %s\n", o.dll.c_str(), problem.c_str());
            // A build that cannot load DLLs makes --dll itself a usage error (2); where loading is
            // possible, the failure concerns the file (3).
            return FilterLibrary::loadsDlls() ? exitIo : exitUsage;
        }
    }
    // Takes precedence over a command: "cssfilter --version info" prints the version and does not
    // run info. It waits until the library is obtained because the output describes it.
    if (o.version) return printVersion(*filter);

    // The names below must match the strings given to command() in defineCommands.
    const auto parsed = [&](const char* name) { return app.got_subcommand(name); };
    if (parsed("info")) return runInfo(o.info, *filter);
    if (parsed("export")) return runExport(o.exportCss, *filter);
    if (parsed("import")) return runImport(o.import, *filter);
    if (parsed("show")) return runShow(o.show);
    if (parsed("make-doc")) return runMakeDoc(o.makeDoc);
    if (parsed("css-to-doc")) return runCssToDoc(o.cssToDoc, *filter);
    if (parsed("roundtrip")) return runRoundtrip(o.roundtrip, *filter);
    // Reached when no command was given. The help goes to standard error with code 2, unlike
    // --help, which succeeds.
    std::fputs(app.help().c_str(), stderr);
    return exitUsage;
}

}  // namespace

// A code without a known name is still reported by number. The line goes to standard error, so it
// does not mix with the data a command prints.
int reportResult(const std::string& path, int code) {
    const char* name = filterErrorName(code);
    std::fprintf(stderr, "%s: result: %s (%d)\n", path.c_str(), name != nullptr ? name : "unknown", code);
    return code == 0 ? exitOk : exitFilterError;
}

// Runs every file even after one fails and keeps the highest code: results 1, 3, 0 give 3. An
// empty list gives exitOk. An exception from the callback ends the loop, and the remaining files
// are not run.
int forEachFile(const std::vector<std::string>& files, const std::function<int(const std::string&)>& each,
                bool headers) {
    int worst = exitOk;
    for (const std::string& file : files) {
        if (headers && files.size() > 1) std::printf("== %s\n", file.c_str());
        // Standard output may be buffered while standard error is not. Flushing before and after
        // each file keeps the header, the file's output and its status lines in order when both go
        // to the same place.
        std::fflush(stdout);
        worst = std::max(worst, each(file));
        std::fflush(stdout);
    }
    return worst;
}

}  // namespace cssfilter::tool

int main(int argc, char** argv) {
    try {
        // Buffered output may fail only when flushed, while ferror remembers a write that failed
        // earlier, so both are checked. The maximum keeps a more severe code: 0 becomes 3, but 4
        // stays 4.
        const int code = cssfilter::tool::run(argc, argv);
        // Output that did not arrive (a full disk) is an output failure too.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "cssfilter: standard output: cannot be written\n");
            return std::max(code, cssfilter::tool::exitIo);
        }
        return code;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "cssfilter: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cssfilter: %s\n", error.what());
    }
    return cssfilter::tool::exitIo;
}
