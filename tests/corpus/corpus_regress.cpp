// The corpus as a regression suite: imports every style sheet of a directory
// and exports two host documents (the bundled sample and a generated large
// one) through the filter's exports, as a host calls them, and compares one
// digest line per input with a committed expectation file. Run natively
// against the linked library and under Windows against cssfilter.dll; both
// read the same expectation file.
//
//   corpus_regress EXPECTED CORPUS_DIR SAMPLE_DOC           compare, exit 1 on a difference
//   corpus_regress EXPECTED CORPUS_DIR SAMPLE_DOC --update  rewrite EXPECTED
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/host_library.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"

namespace cssfilter::test {
namespace {

// What the expectation file says about itself; written above the digests on
// every update.
const char* const expectationHeader =
    "# What the filter makes of real style sheets and host documents: one line per\n"
    "# input, with the FNV-1a 64 digest of the input, the result code, and for an\n"
    "# import the record count, size and digest of the style block, for an export\n"
    "# the size and digest of the CSS text. The ctest corpus_regression compares\n"
    "# the build's results with these lines, natively and under Wine.\n"
    "#\n"
    "# Regenerate after a change of behaviour (from the project root):\n"
    "#     cmake --build --preset native --target corpus_expected\n"
    "# Every changed line must be explained in review: which change of the filter\n"
    "# moves that input, and why the new result is right. To see what moved, compare\n"
    "# `build/native/cssfilter import FILE` (or `export FILE`) before and after.\n";

constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t hash = fnvOffset;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= fnvPrime;
    }
    return hash;
}

std::string hex64(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool readFile(const std::filesystem::path& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One import of `text` (given a terminator that also ends a UTF-16 text at
// either parity); the line after the input's name.
std::string importLine(const Bytes& text) {
    Bytes terminated = text;
    terminated.insert(terminated.end(), {0, 0, 0});
    HGLOBAL block = nullptr;
    const int code = filterExports().exImport(0, 0, terminated.data(), &block, 0, 0);
    std::string line = "input=" + hex64(fnv1a(text.data(), text.size())) + " code=" + std::to_string(code);
    if (block == nullptr) return line;
    const GlobalBlock owned(block);
    const Bytes bytes = owned.contents();
    const std::uint32_t records = bytes.size() >= 16 ? readU32(bytes.data(), 12) : 0;
    return line + " records=" + std::to_string(records) + " size=" + std::to_string(bytes.size()) +
           " block=" + hex64(fnv1a(bytes.data(), bytes.size()));
}

// One export of `document` to memory; the line after the input's name, and
// the CSS text in `css`.
std::string exportLine(const Bytes& document, Bytes& css) {
    const GlobalBlock input(document);
    HGLOBAL text = nullptr;
    DWORD written = 0;
    const int code = filterExports().exExport(input.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &written);
    std::string line =
        "input=" + hex64(fnv1a(document.data(), document.size())) + " code=" + std::to_string(code);
    css.clear();
    if (text == nullptr) return line;
    const GlobalBlock owned(text);
    css = owned.contents();
    css.resize(std::min<std::size_t>(css.size(), written));
    return line + " size=" + std::to_string(written) + " text=" + hex64(fnv1a(css.data(), css.size()));
}

std::u16string widen(const std::string& latin1) {
    std::u16string out;
    for (unsigned char c : latin1) out.push_back(c);
    return out;
}

// A large host document with the variety of a real one: 12,000 styles,
// paragraph and character, chains of base styles, lists, borders, indents,
// colours, names beyond the length a selector keeps and names with
// accented letters, plus the records export skips (nameless, neither
// kind, the first [NORMAL]). Every field follows from the position alone.
Bytes generatedDocument() {
    constexpr int count = 12000;
    DocumentBuilder document;
    document.style(
        StyleRecordBuilder(u"[NORMAL]", styleKind::paragraph).faceName("Arial").i16(rec::fontHeight, -240));
    for (int i = 1; i < count; ++i) {
        const std::uint32_t mix = static_cast<std::uint32_t>(i) * 2654435761u;
        std::string name = "Style " + std::to_string(i);
        if (i % 97 == 0) name += std::string(120, 'x');  // cut to the selector's length
        if (i % 13 == 0) name += " caf\xe9 \xfc";        // accented letters
        if (i % 500 == 0) name.clear();                  // nameless: skipped
        const std::uint16_t kind = i % 311 == 0 ? 0      // neither kind: skipped
                                   : i % 3 == 0 ? styleKind::character
                                                : styleKind::paragraph;
        StyleRecordBuilder record(widen(name), kind);
        record.faceName(i % 4 == 0   ? "Times New Roman"
                        : i % 4 == 1 ? "Arial"
                                     : "Courier New")
            .i16(rec::fontHeight, static_cast<std::int16_t>(-(160 + static_cast<int>(mix % 200))))
            .i16(rec::fontWeight, i % 4 == 0 ? 700 : 400)
            .u8(rec::italic, i % 5 == 0 ? 1 : 0)
            .u8(rec::underline, i % 11 == 0 ? 1 : 0)
            .u8(rec::strikeout, i % 17 == 0 ? 1 : 0)
            .u32(rec::textColor, i % 19 == 0 ? hostColor::automatic : (mix >> 8) & 0xFFFFFF)
            .u32(rec::backColor, i % 7 == 0    ? 0x00FFFFEE
                                 : i % 23 == 0 ? hostColor::window
                                               : hostColor::none);
        if (i > 2 && i % 2 == 0)
            record.baseStyle(static_cast<std::int16_t>(1 + (mix % static_cast<std::uint32_t>(i - 1))));
        if (kind == styleKind::character) {
            record.charMask(mix & 0x1BF);
        } else {
            record.u16(rec::paraFlags, static_cast<std::uint16_t>(((i % 4) << 14) | (i % 6 == 0 ? 1 : 0)))
                .i16(rec::leftIndent, static_cast<std::int16_t>(i % 720))
                .i16(rec::rightIndent, static_cast<std::int16_t>(i % 9 == 0 ? 360 : 0))
                .i16(rec::firstIndent, static_cast<std::int16_t>(i % 8 == 0   ? -360
                                                                 : i % 8 == 1 ? 240
                                                                              : 0))
                .i16(rec::spaceBefore, 120)
                .i16(rec::spaceAfter, static_cast<std::int16_t>(i % 240))
                .u16(rec::lineSpacing, i % 2 == 0   ? 100
                                       : i % 3 == 0 ? 150
                                                    : 0x8000 | 280);
            if (i % 10 == 0) {
                record
                    .u16(rec::borderFlags,
                         static_cast<std::uint16_t>(((mix >> 4) & 0xF) | (i % 20 == 0 ? 0x40 : 0x20)))
                    .u16(rec::borderWidth, static_cast<std::uint16_t>(15 + i % 60))
                    .u16(rec::borderDistance, static_cast<std::uint16_t>(i % 100));
            }
            if (i % 7 == 0) {
                static const std::uint8_t bullets[] = {0xB7, 0x6F, 0xE0};
                record.u16(rec::listType, static_cast<std::uint16_t>(listKind::bulleted + i % 6))
                    .u8(rec::bulletChar, bullets[i % 3])
                    .u8(rec::listSeparator, i % 2 == 0 ? 9 : 32);
            }
        }
        document.style(record);
    }
    return document.bytes();
}

struct Result {
    std::string id;    // "import NAME" or "export NAME"
    std::string line;  // what follows the id
};

std::vector<Result> runAll(const std::filesystem::path& corpusDir, const std::filesystem::path& sampleDoc,
                           bool& failed) {
    std::vector<Result> results;
    std::vector<std::filesystem::path> sheets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir, error))
        if (entry.is_regular_file()) sheets.push_back(entry.path());
    if (error || sheets.empty()) {
        std::fprintf(stderr, "no style sheets in %s\n", corpusDir.string().c_str());
        failed = true;
    }
    std::sort(sheets.begin(), sheets.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& sheet : sheets) {
        Bytes text;
        if (!readFile(sheet, text)) {
            std::fprintf(stderr, "cannot read %s\n", sheet.string().c_str());
            failed = true;
            continue;
        }
        results.push_back({"import " + sheet.filename().string(), importLine(text)});
    }

    Bytes css;
    Bytes sample;
    if (!readFile(sampleDoc, sample)) {
        std::fprintf(stderr, "cannot read %s\n", sampleDoc.string().c_str());
        failed = true;
    } else {
        results.push_back({"export " + sampleDoc.filename().string(), exportLine(sample, css)});
    }
    results.push_back({"export generated-12000-styles.doc", exportLine(generatedDocument(), css)});
    // Its CSS read back: a large sheet wholly in the dialect the filter writes.
    results.push_back({"import generated-12000-styles.css", importLine(css)});
    return results;
}

// The expectation file's digest lines, by id; false when it cannot be read.
bool readExpected(const std::filesystem::path& path, std::map<std::string, std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The id is the first two words.
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) {
            lines[line] = "";
        } else {
            lines[line.substr(0, second)] = line.substr(second + 1);
        }
    }
    return true;
}

bool writeExpected(const std::filesystem::path& path, const std::vector<Result>& results) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << expectationHeader;
    for (const Result& result : results) out << result.id << ' ' << result.line << '\n';
    return static_cast<bool>(out.flush());
}

int run(int argc, char** argv) {
    const bool update = argc == 5 && std::strcmp(argv[4], "--update") == 0;
    if (argc != 4 && !update) {
        std::fprintf(stderr, "usage: corpus_regress EXPECTED CORPUS_DIR SAMPLE_DOC [--update]\n");
        return 2;
    }
    if (filterExports().exImport == nullptr || filterExports().exExport == nullptr) {
        std::fprintf(stderr, "the exports are missing from %s\n", filterLibraryDescription());
        return 2;
    }
    bool failed = false;
    const std::vector<Result> results = runAll(argv[2], argv[3], failed);
    if (failed) return 2;

    if (update) {
        if (!writeExpected(argv[1], results)) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 2;
        }
        std::printf("wrote %zu digests to %s\n", results.size(), argv[1]);
        return 0;
    }

    std::map<std::string, std::string> expected;
    if (!readExpected(argv[1], expected)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    // On a line of its own, whatever the imports may have left on the stream.
    std::printf("\n");
    int differences = 0;
    for (const Result& result : results) {
        const auto found = expected.find(result.id);
        if (found == expected.end()) {
            std::printf("new:     %s %s\n", result.id.c_str(), result.line.c_str());
            ++differences;
        } else {
            if (found->second != result.line) {
                std::printf("changed: %s\n  expected %s\n  got      %s\n", result.id.c_str(),
                            found->second.c_str(), result.line.c_str());
                ++differences;
            }
            expected.erase(found);
        }
    }
    for (const auto& [id, line] : expected) {
        std::printf("missing: %s %s\n", id.c_str(), line.c_str());
        ++differences;
    }
    std::printf("%zu inputs, %d differences from %s\n", results.size(), differences, argv[1]);
    if (differences != 0)
        std::printf(
            "if the change is meant, regenerate with `cmake --build --preset native --target corpus_expected`"
            " and explain each changed line in review\n");
    return differences == 0 ? 0 : 1;
}

}  // namespace
}  // namespace cssfilter::test

int main(int argc, char** argv) {
    return cssfilter::test::run(argc, argv);
}
