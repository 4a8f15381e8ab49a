// The filter measured as a host sees it: every call goes through the
// exported VN_Ex_Import and VN_Ex_Export (under Windows the DLL loaded by
// ordinal, natively the linked library) and one table is printed:
//   - import per corpus file: MB/s, records, style block bytes and the peak
//     heap use beyond the returned block, and the median over the files also
//     without the time of the two cursor calls (under Wine round trips to
//     its server, whose cost is the machine's); the concatenated corpus; one sheet
//     at 1x and 10x, and sheets of distinct selectors giving a ~1 MB and a
//     ~19 MB style block (linearity in the text and in the block); one
//     import of a 17-byte sheet, the fixed cost of a call, beside the cost
//     of the cursor calls every call makes (timed in the host);
//   - export of 1,000 to 65,535 generated styles, to memory and to a file;
//   - a yardstick measured in the same run on the same bytes: a byte-at-a-
//     time loop counting braces outside comments and strings. Every rate is
//     also given as a multiple of the yardstick's rate, which factors out
//     how fast (and how busy) the machine is.
// Each time is the median of several calls; the heap figures come from
// calls of their own, outside the timed ones (HeapPeakWatch).
//   - hash flooding: sheets of names crafted to collide against random ones.
// Usage: dll_bench [--quick] [--export | --flood [MB...] | --shapes]
// [corpus-dir]; --quick makes one call per figure on small inputs (a
// hundred of the 17-byte sheet), to check that the program runs and prints
// its table; --export prints only the export rows (the yardstick then runs
// on the concatenated corpus alone); --flood only the flooding rows, at the
// sheet sizes given (1, 10 and 50 MB by default); --shapes times one import
// of each hostile shape instead (dll_bench_shapes.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dll_bench_shapes.h"
#include "dll_bench_system.h"
#include "generated_documents.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "platform/win32.h"
#include "support/colliding_names.h"
#include "support/test_system.h"

namespace cssfilter::bench {
namespace {

// How much to measure. Each figure is the median of at least minRuns calls,
// more while the calls so far took less than budgetSeconds, at most maxRuns.
struct Plan {
    int minRuns = 3;
    int maxRuns = 25;
    double budgetSeconds = 0.5;
    std::size_t smallBlock = 1000000;  // bytes of style block of the distinct-selector sheets
    // ~63,000 records: the most a block may hold is 65,535.
    std::size_t largeBlock = 19000000;
    std::vector<int> exportStyles{1000, 10000, 30000, 65535};
    bool exportOnly = false;  // skip the import rows
    bool shapesOnly = false;  // only the hostile shapes (dll_bench_shapes.h)
    // Sheet sizes of the flooding rows; floodOnly prints just those rows.
    std::vector<double> floodMegabytes{1, 10, 50};
    bool floodOnly = false;
};

Plan quickPlan() {
    Plan plan;
    plan.minRuns = 1;
    plan.maxRuns = 1;
    plan.budgetSeconds = 0;
    plan.smallBlock = 10000;
    plan.largeBlock = 100000;
    plan.exportStyles = {10, 100};
    plan.floodMegabytes = {0.02, 0.1};
    return plan;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Call>
double medianSeconds(const Plan& plan, Call call) {
    std::vector<double> times;
    double total = 0;
    while (static_cast<int>(times.size()) < plan.maxRuns &&
           (static_cast<int>(times.size()) < plan.minRuns || total < plan.budgetSeconds)) {
        const double took = call();
        times.push_back(took);
        total += took;
    }
    return median(times);
}

// Peak heap use of the filter during `call`, over what it held before.
template <typename Call>
std::size_t peakHeapUse(Call call) {
    HeapPeakWatch watch;
    call();
    return watch.stop();
}

double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// The yardstick: braces outside comments and strings, one byte at a time.
std::size_t countBraces(const std::string& text) {
    enum class State { Plain, Slash, Comment, CommentStar, String, StringEscape };
    State state = State::Plain;
    char quote = 0;
    std::size_t braces = 0;
    for (const char c : text) {
        switch (state) {
            case State::Plain:
            case State::Slash:
                if (state == State::Slash && c == '*') {
                    state = State::Comment;
                    break;
                }
                state = State::Plain;
                if (c == '{' || c == '}') {
                    ++braces;
                } else if (c == '/') {
                    state = State::Slash;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                    state = State::String;
                }
                break;
            case State::Comment:
                if (c == '*') state = State::CommentStar;
                break;
            case State::CommentStar:
                state = c == '/' ? State::Plain : (c == '*' ? State::CommentStar : State::Comment);
                break;
            case State::String:
                if (c == '\\') {
                    state = State::StringEscape;
                } else if (c == quote) {
                    state = State::Plain;
                }
                break;
            case State::StringEscape:
                state = State::String;
                break;
        }
    }
    return braces;
}

// MB/s of the yardstick on `text`.
double yardstickRate(const Plan& plan, const std::string& text) {
    volatile std::size_t sink = 0;
    const double time = medianSeconds(plan, [&] {
        const double start = seconds();
        sink = sink + countBraces(text);
        return seconds() - start;
    });
    return megabytes(text.size()) / time;
}

struct ImportFigures {
    int code = 0;
    double time = 0;  // seconds per call
    double rate = 0;  // MB/s of text
    std::uint32_t records = 0;
    std::size_t blockBytes = 0;
    std::size_t beyondBlock = 0;  // peak heap use during the call minus the block
};

ImportFigures measureImport(const FilterCalls& filter, const Plan& plan, const std::string& text) {
    ImportFigures figures;
    figures.time = medianSeconds(plan, [&] {
        HGLOBAL block = nullptr;
        const double start = seconds();
        figures.code = filter.exImport(0, 0, text.c_str(), &block, 0, 0);
        const double took = seconds() - start;
        if (block != nullptr) GlobalFree(block);
        return took;
    });
    figures.rate = megabytes(text.size()) / figures.time;

    HGLOBAL block = nullptr;
    const std::size_t peak = peakHeapUse([&] { filter.exImport(0, 0, text.c_str(), &block, 0, 0); });
    if (block != nullptr) {
        figures.blockBytes = GlobalSize(block);
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
        if (bytes != nullptr && figures.blockBytes >= styleBlock::records) {
            figures.records = readU32(bytes, styleBlock::recordCount);
        }
        GlobalUnlock(block);
        GlobalFree(block);
    }
    figures.beyondBlock = peak > figures.blockBytes ? peak - figures.blockBytes : 0;
    return figures;
}

void printImportHeading(std::FILE* out) {
    std::fprintf(out, "%-34s %9s %8s %7s %8s %10s %10s %8s\n", "import", "text KB", "MB/s", "x yard",
                 "records", "block KB", "beyond KB", "/ text");
}

void printImportRow(std::FILE* out, const char* name, const std::string& text, const ImportFigures& figures,
                    double yard) {
    if (figures.code != 0) {
        std::fprintf(out, "%-34s %9.1f   failed with %d\n", name, static_cast<double>(text.size()) / 1024,
                     figures.code);
        std::fflush(out);
        return;
    }
    std::fprintf(out, "%-34s %9.1f %8.1f %7.3f %8u %10.1f %10.1f %8.2f\n", name,
                 static_cast<double>(text.size()) / 1024, figures.rate, figures.rate / yard, figures.records,
                 static_cast<double>(figures.blockBytes) / 1024,
                 static_cast<double>(figures.beyondBlock) / 1024,
                 static_cast<double>(figures.beyondBlock) / static_cast<double>(text.size()));
    std::fflush(out);
}

struct Input {
    std::string name;
    std::string text;
};

// The .css files of `directory`, sorted by name.
std::vector<Input> readCorpus(const std::string& directory) {
    std::vector<Input> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".css") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(), std::string((std::istreambuf_iterator<char>(in)),
                                                                       std::istreambuf_iterator<char>())});
    }
    std::sort(files.begin(), files.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return files;
}

// Rules of distinct class selectors, each giving one record of about 300
// bytes, so the style block grows with the text.
std::string distinctSelectors(std::size_t blockBytes) {
    return tinyRules(blockBytes / 300);
}

struct ExportFigures {
    int code = 0;
    double memoryTime = 0;
    double fileTime = 0;
    DWORD cssBytes = 0;
    std::size_t beyondBlock = 0;  // memory mode: peak heap use minus the returned block
};

ExportFigures measureExport(const FilterCalls& filter, const Plan& plan, int styles) {
    const GlobalBlock document(generatedDocument(styles));
    ExportFigures figures;
    figures.memoryTime = medianSeconds(plan, [&] {
        HGLOBAL text = nullptr;
        const double start = seconds();
        figures.code =
            filter.exExport(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &figures.cssBytes);
        const double took = seconds() - start;
        if (text != nullptr) GlobalFree(text);
        return took;
    });
    test::TempFile file;
    figures.fileTime = medianSeconds(plan, [&] {
        file.seek(0);
        const double start = seconds();
        const int code = filter.exExport(document.handle(), file.handle(), nullptr, nullptr, nullptr);
        if (code != 0) figures.code = code;
        return seconds() - start;
    });

    HGLOBAL text = nullptr;
    const std::size_t peak = peakHeapUse(
        [&] { filter.exExport(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, nullptr); });
    const std::size_t blockBytes = text != nullptr ? GlobalSize(text) : 0;
    if (text != nullptr) GlobalFree(text);
    figures.beyondBlock = peak > blockBytes ? peak - blockBytes : 0;
    return figures;
}

// One import of every file at once, not measured: the process's heaps grow
// to hold it, so the first rows do not pay for that growth and later ones
// do not profit from it.
void warmUp(const FilterCalls& filter, const std::vector<Input>& corpus) {
    std::string concatenated;
    for (const Input& file : corpus) concatenated += file.text + "\n";
    HGLOBAL block = nullptr;
    filter.exImport(0, 0, concatenated.c_str(), &block, 0, 0);
    if (block != nullptr) GlobalFree(block);
}

void importCorpus(std::FILE* out, const FilterCalls& filter, const Plan& plan,
                  const std::vector<Input>& corpus) {
    printImportHeading(out);
    // The medians count the files that import with result 0. Under Wine each
    // call's two cursor calls are round trips to the Wine server, whose cost
    // depends on the machine, not on the filter: the second median takes
    // their time, measured in the host, out of every call.
    const double cursor = cursorSwapSeconds();
    std::vector<double> rates;
    std::vector<double> ratios;
    std::vector<double> ratesWithoutCursor;
    std::vector<double> ratiosWithoutCursor;
    for (const Input& file : corpus) {
        const double yard = yardstickRate(plan, file.text);
        const ImportFigures figures = measureImport(filter, plan, file.text);
        printImportRow(out, file.name.c_str(), file.text, figures, yard);
        if (figures.code != 0) continue;
        rates.push_back(figures.rate);
        ratios.push_back(figures.rate / yard);
        if (figures.time > cursor) {
            ratesWithoutCursor.push_back(megabytes(file.text.size()) / (figures.time - cursor));
            ratiosWithoutCursor.push_back(ratesWithoutCursor.back() / yard);
        }
    }
    std::fprintf(out, "%-34s %9s %8.1f %7.3f   (%zu of %zu files)\n", "median over the files", "",
                 median(rates), median(ratios), rates.size(), corpus.size());
    if (cursor > 0 && !ratesWithoutCursor.empty()) {
        std::fprintf(out, "%-34s %9s %8.1f %7.3f   (the cursor calls' %.1f us taken out of each call)\n",
                     "median without the cursor calls", "", median(ratesWithoutCursor),
                     median(ratiosWithoutCursor), cursor * 1e6);
    }
}

// The fixed cost of a call: one import of a 17-byte sheet, the median of
// many calls in microseconds.
void importTinySheet(std::FILE* out, const FilterCalls& filter, const Plan& plan) {
    const std::string text = "p { color: red }\n";
    Plan many = plan;
    many.minRuns = plan.minRuns * 100;
    many.maxRuns = plan.maxRuns * 100;
    const ImportFigures figures = measureImport(filter, many, text);
    if (figures.code != 0) {
        std::fprintf(out, "one import of a %zu-byte sheet: failed with %d\n\n", text.size(), figures.code);
        return;
    }
    std::fprintf(out,
                 "one import of a %zu-byte sheet: %.1f us (median of %d to %d calls); of that the wait\n"
                 "cursor set and restored, timed in the host: %.1f us\n\n",
                 text.size(), figures.time * 1e6, many.minRuns, many.maxRuns, cursorSwapSeconds() * 1e6);
}

// Returns the yardstick's rate on the concatenated corpus, which the export
// ratios use.
double importLinearity(std::FILE* out, const FilterCalls& filter, const Plan& plan,
                       const std::vector<Input>& corpus) {
    std::string concatenated;
    for (const Input& file : corpus) concatenated += file.text + "\n";
    const double concatenatedYard = yardstickRate(plan, concatenated);
    printImportRow(out, "concatenated corpus", concatenated, measureImport(filter, plan, concatenated),
                   concatenatedYard);

    // Linearity in the text: repeated names add no records, so this is
    // reading and the cascade.
    const Input& sheet = corpus.front();
    const std::string onceText = sheet.text + "\n";
    std::string tenTimes;
    for (int i = 0; i < 10; ++i) tenTimes += onceText;
    const ImportFigures once = measureImport(filter, plan, onceText);
    const ImportFigures ten = measureImport(filter, plan, tenTimes);
    printImportRow(out, (sheet.name + " 1x").c_str(), onceText, once, yardstickRate(plan, onceText));
    printImportRow(out, (sheet.name + " 10x").c_str(), tenTimes, ten, yardstickRate(plan, tenTimes));

    // Linearity in the style block.
    const std::string smallText = distinctSelectors(plan.smallBlock);
    const std::string largeText = distinctSelectors(plan.largeBlock);
    const ImportFigures small = measureImport(filter, plan, smallText);
    const ImportFigures large = measureImport(filter, plan, largeText);
    char label[64];
    std::snprintf(label, sizeof label, "distinct selectors, ~%g MB block", megabytes(plan.smallBlock));
    printImportRow(out, label, smallText, small, yardstickRate(plan, smallText));
    std::snprintf(label, sizeof label, "distinct selectors, ~%g MB block", megabytes(plan.largeBlock));
    printImportRow(out, label, largeText, large, yardstickRate(plan, largeText));
    auto perBlockByte = [](const ImportFigures& figures) {
        return figures.blockBytes == 0 ? 0 : figures.time / static_cast<double>(figures.blockBytes);
    };
    std::fprintf(
        out, "time per byte of text, 10x against 1x: %.2f; per byte of block, large against small: %.2f\n\n",
        once.rate / ten.rate, perBlockByte(large) / perBlockByte(small));
    return concatenatedYard;
}

void exportStyles(std::FILE* out, const FilterCalls& filter, const Plan& plan, double yard) {
    std::fprintf(out, "%-12s %7s %10s %12s %7s %12s %7s %10s\n", "export", "styles", "CSS KB", "memory st/s",
                 "x yard", "file st/s", "x yard", "beyond KB");
    std::vector<ExportFigures> exports;
    for (const int styles : plan.exportStyles) {
        const ExportFigures figures = measureExport(filter, plan, styles);
        exports.push_back(figures);
        if (figures.code != 0) {
            std::fprintf(out, "%-12s %7d   failed with %d\n", "generated", styles, figures.code);
            continue;
        }
        const double cssMegabytes = megabytes(figures.cssBytes);
        std::fprintf(out, "%-12s %7d %10.1f %12.0f %7.3f %12.0f %7.3f %10.1f\n", "generated", styles,
                     static_cast<double>(figures.cssBytes) / 1024, styles / figures.memoryTime,
                     cssMegabytes / figures.memoryTime / yard, styles / figures.fileTime,
                     cssMegabytes / figures.fileTime / yard, static_cast<double>(figures.beyondBlock) / 1024);
        std::fflush(out);
    }
    const double first = plan.exportStyles.front();
    const double last = plan.exportStyles.back();
    std::fprintf(
        out,
        "time per style, %d against %d styles: memory %.2f, file %.2f (export \"x yard\": MB/s of CSS\n"
        "against the yardstick on the concatenated corpus)\n",
        plan.exportStyles.back(), plan.exportStyles.front(),
        exports.back().memoryTime / last / (exports.front().memoryTime / first),
        exports.back().fileTime / last / (exports.front().fileTime / first));
}

// Distinct names in a flooding sheet at the most: a power of two (the
// crafted names come in 2^k) below the style block's 65,535 records, so that
// a large sheet floods the tables instead of being refused for its records.
constexpr std::size_t kFloodDistinctNames = 32768;

// `sheet` repeated until it holds at least `bytes` bytes.
std::string repeatedTo(const std::string& sheet, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + sheet.size());
    while (text.size() < bytes) text += sheet;
    return text;
}

// Hash flooding: sheets of one rule per class name, the names drawn at
// random or crafted to collide in the unseeded hash the name set
// (UTF-16 units) or the cascade index (text) once used, of one length per
// size. Where a size needs kFloodDistinctNames names or more, that many are
// taken and their rules repeated up to the size: every repeated rule is
// looked up in the name set and filed in the cascade index again. From 10 MB
// on, a call that takes over 2 s is timed once, others up to three times.
// "x random": time per byte against the random sheet of the same size.
void floodRows(std::FILE* out, const FilterCalls& filter, const Plan& plan) {
    std::fprintf(out, "%-34s %9s %8s %8s %9s %8s\n", "flooding", "text KB", "records", "seconds", "ns/byte",
                 "x random");
    using test::FloodTarget;
    for (const double size : plan.floodMegabytes) {
        const auto bytes = static_cast<std::size_t>(size * 1e6);
        Plan calls = plan;
        if (size >= 10) {
            // A slow call is timed once, a fast one up to three times.
            calls.minRuns = 1;
            calls.maxRuns = 3;
            calls.budgetSeconds = 2;
        }
        double randomPerByte = 0;
        for (const int row : {0, 1, 2}) {
            const FloodTarget target = row == 2 ? FloodTarget::TextHash : FloodTarget::UnitsHash;
            // The random names have the length of the colliding ones.
            // The names' length follows from their count, the count from the
            // length: a few rounds settle both.
            std::size_t length = 16;
            std::size_t count = 0;
            for (int round = 0; round < 4; ++round) {
                count = std::min(test::namesForSheetBytes(bytes, length), kFloodDistinctNames);
                length = test::collidingNameLength(target, count);
            }
            const std::string sheet = test::oneRulePerName(
                row == 0 ? test::randomClassNames(count, length) : test::collidingClassNames(target, count));
            const std::string text = count < kFloodDistinctNames ? sheet : repeatedTo(sheet, bytes);
            const ImportFigures figures = measureImport(filter, calls, text);
            char label[64];
            std::snprintf(label, sizeof label, "%s, %g MB",
                          row == 0   ? "random names"
                          : row == 1 ? "names colliding in units hash"
                                     : "names colliding in text hash",
                          size);
            if (figures.code != 0) {
                std::fprintf(out, "%-34s %9.1f   failed with %d\n", label,
                             static_cast<double>(text.size()) / 1024, figures.code);
                continue;
            }
            const double perByte = figures.time / static_cast<double>(text.size());
            if (row == 0) randomPerByte = perByte;
            std::fprintf(out, "%-34s %9.1f %8u %8.3f %9.1f %8.2f\n", label,
                         static_cast<double>(text.size()) / 1024, figures.records, figures.time,
                         perByte * 1e9, perByte / randomPerByte);
            std::fflush(out);
        }
    }
    std::fprintf(out, "\n");
}

int run(const Plan& plan, const std::string& corpusDirectory) {
    std::FILE* out = tableOutput();
    FilterCalls filter;
    if (!loadFilter(filter)) {
        std::fprintf(stderr, "cannot load the filter (%s)\n", filterDescription());
        return 2;
    }
    if (plan.shapesOnly) {
        hostileShapes(out, filter);
        return 0;
    }
    const std::vector<Input> corpus = readCorpus(corpusDirectory);
    if (corpus.empty()) {
        std::fprintf(stderr, "no .css files in %s\n", corpusDirectory.c_str());
        return 2;
    }

    std::fprintf(out, "filter: %s\nheap figure: %s\n", filterDescription(), heapDescription());
    std::fprintf(
        out,
        "times: median of %d to %d calls, after one import of the concatenated corpus (so every row\n"
        "finds the heaps grown as a host's would be); \"x yard\": the rate as a multiple of the\n"
        "yardstick's (braces outside comments and strings counted one byte at a time) on the same\n"
        "bytes; \"beyond KB\": peak heap use during the call minus the returned block, \"/ text\" that\n"
        "per byte of text\n\n",
        plan.minRuns, plan.maxRuns);
    warmUp(filter, corpus);
    if (plan.floodOnly) {
        floodRows(out, filter, plan);
        return 0;
    }
    double yard = 0;
    if (plan.exportOnly) {
        std::string concatenated;
        for (const Input& file : corpus) concatenated += file.text + "\n";
        yard = yardstickRate(plan, concatenated);
    } else {
        importCorpus(out, filter, plan, corpus);
        importTinySheet(out, filter, plan);
        yard = importLinearity(out, filter, plan, corpus);
        floodRows(out, filter, plan);
    }
    exportStyles(out, filter, plan, yard);
    std::fflush(out);
    return 0;
}

}  // namespace
}  // namespace cssfilter::bench

int main(int argc, char** argv) {
    cssfilter::bench::Plan plan;
    int first = 1;
    if (argc > first && std::strcmp(argv[first], "--quick") == 0) {
        plan = cssfilter::bench::quickPlan();
        ++first;
    }
    if (argc > first && std::strcmp(argv[first], "--export") == 0) {
        plan.exportOnly = true;
        ++first;
    }
    if (argc > first && std::strcmp(argv[first], "--shapes") == 0) {
        plan.shapesOnly = true;
        ++first;
    }
    // --flood [MB...]: only the flooding rows, at the sizes given.
    if (argc > first && std::strcmp(argv[first], "--flood") == 0) {
        plan.floodOnly = true;
        ++first;
        std::vector<double> sizes;
        while (argc > first && std::atof(argv[first]) > 0) sizes.push_back(std::atof(argv[first++]));
        if (!sizes.empty()) plan.floodMegabytes = sizes;
    }
    return cssfilter::bench::run(plan, argc > first ? argv[first] : CSSFILTER_CORPUS_DIR);
}
