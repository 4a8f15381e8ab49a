/*
 * Builds large stylesheets, each straining one dimension of the import: selectors per rule, rule
 * count, declaration count, nesting depth, token length or record count. The builders return plain
 * strings, most of them assembled by one shared repeater. The driver makes all the texts first,
 * then passes each to the import function it was handed, timing that call alone. The filter must
 * already be loaded when the driver runs.
 */
#include "dll_bench_shapes.h"

#include <string>

#include "hostformats/hostrecords.h"
#include "platform/win32.h"

namespace cssfilter::bench {

namespace {

// Binary megabyte, 1,048,576 bytes, whereas the rates in dll_bench.cpp divide by 1e6.
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// `piece(i)` for i = 0, 1, ... until the text holds `bytes`, then `tail`.
template <typename Piece>
std::string repeated(std::size_t bytes, Piece piece, const std::string& tail = "") {
    std::string text;
    text.reserve(bytes + tail.size() + 64);
    // Pieces are added whole, so the text can overshoot `bytes` by up to one piece less a byte.
    for (std::size_t i = 0; text.size() < bytes; ++i) text += piece(i);
    return text + tail;
}

std::string classes(std::size_t first, std::size_t count) {
    std::string list;
    // Numbers run on from `first`: classes(3, 2) gives ".s3,.s4".
    for (std::size_t k = 0; k < count; ++k) list += (k == 0 ? ".s" : ",.s") + std::to_string(first + k);
    return list;
}

std::string manySelectorRules(std::size_t bytes) {
    // Stepping by 100,000 keeps the rules' names apart: rule 0 ends at .s99999 and rule 1 starts
    // at .s100000.
    return repeated(bytes, [](std::size_t i) { return classes(i * 100000, 100000) + "{color:red}\n"; });
}

std::string manyTinyRules(std::size_t bytes) {
    return repeated(bytes, [](std::size_t i) { return ".t" + std::to_string(i) + "{color:red}"; });
}

std::string fewNamesInManyRules(std::size_t bytes) {
    // The modulo makes rule 60,000 reuse .n0, so the distinct names stay below the 65,535-record
    // limit however long the text grows.
    return repeated(bytes, [](std::size_t i) { return ".n" + std::to_string(i % 60000) + "{color:red}"; });
}

// `selectors` class selectors sharing one list of declarations.
std::string longDeclarationList(std::size_t bytes, std::size_t selectors) {
    const std::string head = classes(0, selectors) + "{";
    // `bytes` must exceed the head's length, or the unsigned subtraction wraps to a huge size.
    return head + repeated(
                      bytes - head.size(), [](std::size_t) { return std::string("color:red;"); }, "}");
}

std::string deepNesting(std::size_t bytes) {
    // Each level costs ten bytes, nine for "@media a{" and one for its closing brace, so 50 MB
    // nests 5,242,880 deep.
    const std::size_t depth = bytes / 10;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "@media a{";
    return text + ".x{color:red}" + std::string(depth, '}');
}

std::string nestedParentheses(std::size_t bytes) {
    return ".x{color:" + std::string(bytes / 2, '(') + std::string(bytes / 2, ')') + "}";
}

std::string hugeToken(std::size_t bytes) {
    return "a{background:url(\"" + std::string(bytes, 'x') + "\");color:red}";
}

// `count` one-selector rules of distinct names: a block of `count` records.
std::string distinctRules(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += ".r" + std::to_string(i) + "{color:red}";
    return text;
}

}  // namespace

void hostileShapes(std::FILE* out, const FilterCalls& filter) {
    const std::size_t size = 50 * kMegabyte;
    // All ten texts are in memory together, roughly 400 MB, before the first import starts.
    const struct {
        const char* shape;
        std::string text;
    } rows[] = {
        {"rules of 100,000 selectors", manySelectorRules(size)},
        {"many tiny rules, distinct names", manyTinyRules(size)},
        {"many tiny rules, 60,000 names", fewNamesInManyRules(size)},
        {"1,000 selectors, one long list", longDeclarationList(size, 1000)},
        {"65,535 selectors, one long list", longDeclarationList(size, 65535)},
        {"nested @media", deepNesting(size)},
        {"nested parentheses", nestedParentheses(size)},
        {"one 50 MB token", hugeToken(size)},
        {"65,535 records (the limit)", distinctRules(65535)},
        {"65,536 records", distinctRules(65536)},
    };
    std::fprintf(out, "\nhostile shapes: one import each (limits: 65,535 records, 64 MB block)\n");
    std::fprintf(out, "%-34s %10s %6s %8s %10s\n", "shape", "MB", "code", "records", "seconds");
    for (const auto& row : rows) {
        HGLOBAL block = nullptr;
        const double start = seconds();
        const int code = filter.exImport(0, 0, row.text.c_str(), &block, 0, 0);
        const double elapsed = seconds() - start;
        // Stays 0 when the import fails, so the code column tells a refusal from an empty result.
        unsigned long records = 0;
        if (code == 0 && block != nullptr) {
            records = readU32(static_cast<const std::uint8_t*>(GlobalLock(block)), styleBlock::recordCount);
            GlobalUnlock(block);
            GlobalFree(block);
        }
        std::fprintf(out, "%-34s %10.1f %6d %8lu %10.2f\n", row.shape,
                     static_cast<double>(row.text.size()) / static_cast<double>(kMegabyte), code, records,
                     elapsed);
        // Flushed per row, so finished rows are already out if a later shape hangs or crashes.
        std::fflush(out);
    }
}

}  // namespace cssfilter::bench
