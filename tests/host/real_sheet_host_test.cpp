// Import, through the exports alone, of what real style sheets carry: tokens
// of tens of thousands of bytes and more, code-page characters from 0x80
// in names and strings (8-bit, and converted from UTF-16), and bytes that no
// rule matches, none of which the filter writes to a standard stream.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "host/import_calls.h"
#include "inspect/style_block_dump.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

constexpr int kOk = 0, kBadArguments = 9;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> recordNames(const ImportResult& result) {
    std::vector<std::string> names;
    for (const DecodedRecord& record : decodeStyleBlock(result.block.data(), result.block.size()).records)
        names.push_back(record.name);
    return names;
}

// The code-page 1252 bytes the tests use and the UTF-16 units they stand for.
struct CodePageCharacter {
    unsigned char byte;
    char16_t unit;
};
constexpr CodePageCharacter kCodePage[] = {
    {0x80, u'\u20AC'}, {0x93, u'\u201C'}, {0x94, u'\u201D'},
    {0x96, u'\u2013'}, {0x97, u'\u2014'}, {0xA0, u'\u00A0'},
};

// The 8-bit text as UTF-16 with its mark, in either byte order: the bytes of
// kCodePage as their characters, every other byte as the same unit.
Bytes utf16Of(const std::string& text, bool bigEndian) {
    Bytes bytes;
    auto put = [&](char16_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit >> 8 : unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit & 0xFF : unit >> 8));
    };
    put(u'\uFEFF');
    for (unsigned char c : text) {
        char16_t unit = c;
        for (const CodePageCharacter& known : kCodePage)
            if (known.byte == c) unit = known.unit;
        put(unit);
    }
    put(0);
    return bytes;
}

// A token of 16,383 bytes up to 1,000,000 in each place a sheet carries one
// the records do not keep: the block is the one of the same sheet with a
// short token.
TEST(RealSheets, LongTokensGiveTheRecordsOfShortOnes) {
    struct Row {
        const char* sheet;  // "Z" stands for a run of `filler` that makes the token long
        const char* token;  // the token that holds the run, as it stands in the sheet
        char filler;
    };
    const Row rows[] = {
        {".a{background:url(data:image/png;base64,Z) no-repeat;color:red}", "url(data:image/png;base64,Z)",
         'Z'},
        {".a{background-image:url(\"Z\");margin-left:1pt}", "url(\"Z\")", 'Z'},
        {".a{content:\"Z\";color:red}.b{color:#00f}", "\"Z\"", 'Z'},
        {"@font-face{font-family:x;src:url('Z')}.b{color:#00f}", "'Z'", 'Z'},
        {".a{color:red;x-Z:1pt}.b{color:#00f}", "x-Z", 'Z'},
        {".a{color:red;margin-left:Zpx}.b{color:#00f}", "Zpx", '0'},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const ImportResult reference = importText(replaceAll(row.sheet, "Z", std::string(1, row.filler)));
        ASSERT_EQ(reference.code, kOk) << "row " << i;
        ASSERT_NE(reference.block.size(), 16u) << "row " << i << ": no records";
        const std::string expected = dumpOf(reference);
        for (std::size_t length : {16383, 16384, 100000, 1000000}) {
            const std::string run(length - std::string(row.token).size() + 1, row.filler);
            const ImportResult result = importText(replaceAll(row.sheet, "Z", run));
            EXPECT_EQ(result.code, kOk) << "row " << i << ", " << length << " bytes";
            EXPECT_TRUE(dumpOf(result) == expected)
                << "row " << i << ", " << length << " bytes: the block differs";
        }
    }
}

// A minified framework sheet in the shape hosts meet: custom properties,
// hacks, a form control whose arrow is an inline SVG in a string of
// `imageLength` bytes with its quotes, and an em dash with a no-break space
// in a string.
std::string minifiedSheet(std::size_t imageLength) {
    const std::string head =
        "\"data:image/svg+xml,%3csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3e"
        "%3cpath fill='none' stroke='%23343a40' d='m2 5";
    const std::string tail = "'/%3e%3c/svg%3e\"";
    std::string image = head;
    while (image.size() + tail.size() < imageLength) image += " 6 6 6-6";
    image.resize(imageLength - tail.size(), ' ');
    image += tail;
    return ":root,[data-bs-theme=light]{--bs-blue:#0d6efd;--bs-font-sans-serif:system-ui,-apple-system,"
           "\"Segoe UI\",Roboto,sans-serif}"
           "*,::after,::before{box-sizing:border-box}"
           "body{margin:0;font-family:Arial,sans-serif;font-size:1rem;font-weight:400;line-height:1.5;"
           "color:#212529;background-color:#fff}"
           "h1{margin-top:0;margin-bottom:.5rem;font-weight:500;line-height:1.2;font-size:2.5rem}"
           ".form-select{display:block;width:100%;padding:6px 36px 6px 12px;background-color:#fff;"
           "background-image:url(" +
           image +
           ");background-repeat:no-repeat;border:1px solid #dee2e6}"
           ".blockquote-footer{margin-top:-1rem;font-size:.875em;color:#6c757d}"
           ".blockquote-footer::before{content:\"\x97\xa0\"}"
           ".btn{display:inline-block;padding:.375rem .75rem;font-size:1rem;color:#212529;text-align:center;"
           "border:1px solid transparent}"
           ".visually-hidden{position:absolute!important;width:1px!important;height:1px!important}"
           "p{margin-top:0;margin-bottom:1rem}";
}

TEST(RealSheets, AMinifiedSheetWithALongInlineImage) {
    const ImportResult reference = importText(minifiedSheet(200));
    ASSERT_EQ(reference.code, kOk);
    // Error recovery drops the rules with units it does not know (rem), and
    // the string after the em dash ends where it should.
    const std::vector<std::string> names = {"*",
                                            "after",
                                            ":before",
                                            ".form-select",
                                            ".blockquote-footer",
                                            "blockquote-footer:before",
                                            ".visually-hidden",
                                            "p"};
    EXPECT_EQ(recordNames(reference), names);
    const ImportResult result = importText(minifiedSheet(22413));
    ASSERT_EQ(result.code, kOk);
    EXPECT_EQ(dumpOf(result), dumpOf(reference));
}

// Names and strings with the euro sign, curly quotes, the dashes and the
// no-break space, as 8-bit bytes and through UTF-16 in either byte order.
TEST(RealSheets, CodePageCharactersFrom0x80) {
    struct Row {
        const char* sheet;
        const char* block;  // the dump; names as UTF-8, faceName as the record's bytes
    };
    const Row rows[] = {
        // an en dash and a no-break space inside style names
        {"Heading\x96two, x\xa0y { color: red }",
         "style block: usedSize 596, headerSize 16, headerTag 100, recordCount 2\n"
         "\"Heading\xE2\x80\x93two\" kind 1, size 298, nameSize 24\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x000000ff\n  backColor 0x50000000\n"
         "\"x\xC2\xA0y\" kind 1, size 282, nameSize 8\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x000000ff\n  backColor 0x50000000\n"},
        // the euro sign inside a family name, curly quotes inside a string
        {"p { font-family: a\x80z } q { font-family: \"\x93Q\x94\", serif }",
         "style block: usedSize 572, headerSize 16, headerTag 100, recordCount 2\n"
         "\"p\" kind 1, size 278, nameSize 4\n  charMask 0x101\n  paraMask 0x00000\n"
         "  faceName \"a\\x80z\"\n  faceNameW \"a\xE2\x82\xACz\"\n  backColor 0x50000000\n"
         "\"q\" kind 1, size 278, nameSize 4\n  charMask 0x101\n  paraMask 0x00000\n"
         "  faceName \"\\x93Q\\x94\"\n  faceNameW \"\xE2\x80\x9CQ\xE2\x80\x9D\"\n  backColor 0x50000000\n"},
        // an em dash inside a string: the string ends at its quote and the
        // rules after it stay rules
        {"p { content: \"a\x97z\"; color: red } q { font-family: \"Q\" } r { color: blue }",
         "style block: usedSize 850, headerSize 16, headerTag 100, recordCount 3\n"
         "\"p\" kind 1, size 278, nameSize 4\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x000000ff\n  backColor 0x50000000\n"
         "\"q\" kind 1, size 278, nameSize 4\n"
         "  charMask 0x101\n  paraMask 0x00000\n  faceName \"Q\"\n  faceNameW \"Q\"\n  backColor 0x50000000\n"
         "\"r\" kind 1, size 278, nameSize 4\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x00ff0000\n  backColor 0x50000000\n"},
        // escaped, as the last byte of a name and as its first
        {"a\\\x96 { color: red } \\\x80x { color: blue }",
         "style block: usedSize 580, headerSize 16, headerTag 100, recordCount 2\n"
         "\"a\\\\\xE2\x80\x93\" kind 1, size 282, nameSize 8\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x000000ff\n  backColor 0x50000000\n"
         "\"\\\\\xE2\x82\xACx\" kind 1, size 282, nameSize 8\n"
         "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x00ff0000\n  backColor 0x50000000\n"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const ImportResult ansi = importText(rows[i].sheet);
        ASSERT_EQ(ansi.code, kOk) << "row " << i;
        EXPECT_EQ(dumpOf(ansi), rows[i].block) << "row " << i;
        for (bool bigEndian : {false, true}) {
            const Bytes text = utf16Of(rows[i].sheet, bigEndian);
            const ImportResult wide = importBytes(text.data());
            ASSERT_EQ(wide.code, kOk) << "row " << i << ", big-endian " << bigEndian;
            EXPECT_EQ(dumpOf(wide), dumpOf(ansi)) << "row " << i << ", big-endian " << bigEndian;
        }
    }
}

// Imports full of bytes no rule matches, in every scanning context, 8-bit
// and UTF-16, with a long token, and one that fails: the process's standard
// output and error receive nothing.
TEST(RealSheets, NothingReachesTheStandardStreams) {
    const std::string unmatched =
        "a:hover > b ~ c[x=y] { *zoom: 1; .x: y; color: red ~ } \x01\x7f"
        "p { background: ~ red; font: ~ 12pt/~1.2 serif; list-style: qq square; border: ~ solid; "
        "font-size: ~ 12pt; margin: ~1pt } !?";
    const Bytes wide = utf16Of(unmatched, false);
    const std::string longToken = unmatched + "q { content: '" + std::string(100000, 'Z') + "' ~ }";
    struct Row {
        const char* what;
        const void* text;
        int expected;
    };
    const Row rows[] = {
        {"8-bit", unmatched.c_str(), kOk},
        {"UTF-16", wide.data(), kOk},
        {"a long token", longToken.c_str(), kOk},
        {"only an unknown at-rule", "@page ~ { margin: 1in ~ }", kBadArguments},
    };
    std::vector<int> codes;
    StandardStreamCapture capture;
    for (const Row& row : rows) codes.push_back(importBytes(row.text).code);
    const StandardStreamCapture::Captured captured = capture.stop();
    EXPECT_EQ(captured.output, "");
    EXPECT_EQ(captured.error, "");
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(codes[i], rows[i].expected) << rows[i].what;
}

}  // namespace
}  // namespace cssfilter::test
