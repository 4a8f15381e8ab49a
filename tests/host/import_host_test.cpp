// Import through the exports alone: whole style blocks for a representative
// sheet, UTF-16 and UTF-8 input, every failure code with the cell left 0, records
// beyond the 64,000-byte stage, and a round trip through export.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_library.h"
#include "host/import_calls.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "inspect/style_block_dump.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

// Code 1 stands for a text that could not be taken: null, empty, unreadable, unterminated or
// ill-formed UTF-8. Code 9 covers a bad result cell, and also a readable text that yields no
// style, such as one holding only a comment.
constexpr int kOk = 0, kBadInput = 1, kBadArguments = 9;

// Ten records come out of this sheet. The @import gives none, "h1, h2" gives one for each
// selector, and the later h2 rule merges into the existing h2 record, where "large" (-264)
// replaces 18pt (-360). Lengths in points become twentieths, so 10pt is 200. A change here needs
// the matching change in kRepresentativeBlock, including its sizes.
const char* const kRepresentativeSheet =
    "@import url(\"base.css\");\n"
    "body { font: italic bold 12pt/14pt \"Times New Roman\", serif; color: #333; background: #ffffff; "
    "margin: 10pt }\n"
    "h1, h2 { font-family: Arial; font-size: 18pt; text-align: center; margin-top: 12pt; margin-bottom: 6pt; "
    "page-break-inside: avoid }\n"
    "h2 { font-size: large; text-decoration: underline }\n"
    "p.note { border: 1px solid red; padding: 4pt; text-indent: 1.5em; line-height: 150% }\n"
    "ul li { list-style: square inside }\n"
    "li { list-style-type: decimal; list-style-position: outside; margin-left: 18pt }\n"
    "em { display: inline; font-style: italic; color: rgb(0, 0, 255) }\n"
    "pre { white-space: pre; font-family: \"Courier New\"; border-left: 2pt; border-left-style: double }\n"
    "td { display: table-cell; vertical-align: middle; border-width: 1pt; border-style: solid; "
    "padding-left: 3pt; background-color: #eeeeee; width: 50% }\n"
    ".hidden { display: none; color: red }\n";

// The shorthands arrive as the front end expands them: "margin: 10pt" as
// margin-top, "border: 1px solid red" and "border-width: 1pt" as a top
// width (border-style is not read), "padding: 4pt" as padding-top.
const char* const kRepresentativeBlock =
    "style block: usedSize 3194, headerSize 16, headerTag 100, recordCount 10\n"
    "\"body\" kind 1, size 308, nameSize 10\n"
    "  charMask 0x18f\n  paraMask 0x00050\n  fontHeight -240\n  fontWeight 700\n  italic 1\n"
    "  faceName \"Times New Roman\"\n  faceNameW \"Times New Roman\"\n  textColor 0x00333333\n"
    "  backColor 0x00ffffff\n  spaceBefore 200\n  lineSpacing exact 280\n"
    "  block 5 margin-top (24) args 4 3 0 payload 200\n"
    "\"h1\" kind 1, size 328, nameSize 6\n"
    "  charMask 0x103\n  paraMask 0x00031\n  fontHeight -360\n  faceName \"Arial\"\n  faceNameW \"Arial\"\n"
    "  backColor 0x50000000\n  paraFlags 0x8001\n  spaceBefore 240\n  spaceAfter 120\n"
    "  block 5 margin-top (24) args 4 3 0 payload 240\n  block 7 margin-bottom (24) args 4 3 0 payload 120\n"
    "\"h2\" kind 1, size 328, nameSize 6\n"
    "  charMask 0x113\n  paraMask 0x00031\n  fontHeight -264\n  underline 1\n  faceName \"Arial\"\n"
    "  faceNameW \"Arial\"\n  backColor 0x50000000\n  paraFlags 0x8001\n  spaceBefore 240\n  spaceAfter 120\n"
    "  block 5 margin-top (24) args 4 3 0 payload 240\n  block 7 margin-bottom (24) args 4 3 0 payload 120\n"
    "\"p.note\" kind 1, size 312, nameSize 14\n"
    "  charMask 0x100\n  paraMask 0x001c0\n  backColor 0x50000000\n  lineSpacing 150%\n  borderFlags 0x0024\n"
    "  borderWidth 15\n  block 12 first-indent (24) args 5 3 0 payload 150\n"
    "\"ul li\" kind 0, size 306, nameSize 12\n"
    "  charMask 0x100\n  paraMask 0x00000\n  backColor 0x80000000\n  block 10 contextual (20) args 0 0 0\n"
    "\"li\" kind 1, size 304, nameSize 6\n"
    "  charMask 0x100\n  paraMask 0xc9802\n  backColor 0x50000000\n  leftIndent 360\n  listType 3\n"
    "  listAux1 1\n  listSeparator 9\n  listAux3 1\n  listAux5 32\n"
    "  block 4 margin-left (24) args 4 3 0 payload 360\n"
    "\"em\" kind 2, size 300, nameSize 6\n"
    "  charMask 0x188\n  paraMask 0x00000\n  italic 1\n  textColor 0x00ff0000\n  backColor 0x50000000\n"
    "  block 1 display (20) args 6 0 0 inline\n"
    "\"pre\" kind 1, size 302, nameSize 8\n"
    "  charMask 0x101\n  paraMask 0x00180\n  faceName \"Courier New\"\n  faceNameW \"Courier New\"\n"
    "  backColor 0x50000000\n  borderFlags 0x0041\n  borderWidth 40\n"
    "  block 8 white-space (20) args 26 0 0 pre\n"
    "\"td\" kind 1, size 380, nameSize 6\n"
    "  charMask 0x100\n  paraMask 0x00000\n  backColor 0x80000000\n"
    "  block 1 display (52) args 19 0 0 table-cell border 0 20 0 0 padding 60 0 30 0 background 0x00eeeeee "
    "valign 1 mask 0x212\n"
    "  block 3 margin-all (24) args 4 3 0 payload -1\n  block 9 width (24) args 5 3 0 payload 50\n"
    "\".hidden\" kind 0, size 310, nameSize 16\n"
    "  charMask 0x100\n  paraMask 0x00000\n  backColor 0x80000000\n  block 1 display (20) args 21 0 0 none\n";

// The dump checks each decoded field, and the size check then ties it to the raw block: the
// 16-byte header plus the ten record sizes (308 + 328 + 328 + 312 + 306 + 304 + 300 + 302 + 380 +
// 310) make 3194, so the block carries no spare bytes at its end.
TEST(ImportStyles, RepresentativeSheetGivesWholeRecords) {
    const ImportResult result = importText(kRepresentativeSheet);
    ASSERT_EQ(result.code, kOk);
    EXPECT_EQ(dumpOf(result), kRepresentativeBlock);
    EXPECT_EQ(result.block.size(), 3194u);
}

// Widens each byte to one unit, so callers must keep to ASCII and 0xA0 to 0xFF. A byte such as
// 0x80, the euro sign in Windows-1252, would become U+0080 instead. 0xE9 comes out as 00 E9 in
// big-endian order and as E9 00 in little-endian order.
Bytes utf16Of(const std::string& text, bool bigEndian) {
    Bytes bytes;
    auto put = [&](std::uint16_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit >> 8 : unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit & 0xFF : unit >> 8));
    };
    // The mark goes through the same lambda as the text, so its bytes fall out as FF FE or FE FF
    // and announce the order that the following units really have.
    put(0xFEFF);
    // The loop variable has to be unsigned: where char is signed, 0xE9 would be sign-extended and
    // reach put as 0xFFE9.
    for (unsigned char c : text) put(c);  // Latin-1 characters are the same units in Windows-1252
    put(0);
    return bytes;
}

// The 8-bit import serves as the reference, and both UTF-16 forms must give an identical dump. The
// added style has a letter outside ASCII, so the test also covers character conversion and not
// just the skipping of zero bytes.
TEST(ImportStyles, Utf16InEitherByteOrderGivesTheSameBlock) {
    const std::string css = std::string(kRepresentativeSheet) + "caf\xE9 { color: #102030 }\n";
    const ImportResult ansi = importText(css);
    ASSERT_EQ(ansi.code, kOk);
    // Pins the reference itself, since two equally wrong dumps would still compare equal. The dump
    // prints names in UTF-8, hence C3 A9 for E9. The name takes 2 * (4 + 1) = 10 bytes, and the
    // size is 274 + 10 because the style has no property blocks.
    ASSERT_NE(dumpOf(ansi).find("\"caf\xC3\xA9\" kind 1, size 284, nameSize 10\n"), std::string::npos);
    for (bool bigEndian : {false, true}) {
        const Bytes text = utf16Of(css, bigEndian);
        // The filter gets a copy while the original stays untouched, so a byte swap or conversion
        // done in place in the caller's memory shows up in the comparison below.
        Bytes buffer = text;
        const ImportResult result = importBytes(buffer.data());
        ASSERT_EQ(result.code, kOk) << "big-endian " << bigEndian;
        EXPECT_EQ(dumpOf(result), dumpOf(ansi)) << "big-endian " << bigEndian;
        EXPECT_EQ(buffer, text) << "the caller's text changed, big-endian " << bigEndian;
    }
}

// The UTF-16 mark, then `text` little-endian, then the zero unit.
Bytes utf16Of(const std::u16string& text) {
    Bytes bytes = {0xFF, 0xFE};
    // Units are copied as they are, so a character beyond the Basic Multilingual Plane keeps its
    // two surrogates: U+1F600 is D83D DE00 and is stored as 3D D8 00 DE.
    for (char16_t unit : text)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A text behind the UTF-8 mark reaches the parser in the ANSI code page, as
// the same text in UTF-16 does; without the mark, UTF-8 bytes are ANSI
// characters as before.
TEST(ImportStyles, Utf8WithItsMarkReadsLikeUtf16) {
    // e acute, the euro sign and a guillemet: two- and three-byte sequences
    // with a form in the ANSI code page (0xE9, 0x80, 0xAB).
    const std::string tail = "caf\xE9 { color: #102030; font-family: \"\x80 \xAB\" }\n";
    // Must spell the same characters as the ANSI tail above, or the dumps compared below differ
    // for a reason that has nothing to do with the filter. The representative sheet in front is
    // plain ASCII and needs no second spelling.
    const std::string utf8Tail = "caf\xC3\xA9 { color: #102030; font-family: \"\xE2\x82\xAC \xC2\xAB\" }\n";
    const ImportResult ansi = importText(kRepresentativeSheet + tail);
    ASSERT_EQ(ansi.code, kOk);
    ASSERT_NE(dumpOf(ansi).find("\"caf\xC3\xA9\" kind 1"), std::string::npos);
    const std::string utf8 = "\xEF\xBB\xBF" + std::string(kRepresentativeSheet) + utf8Tail;
    Bytes buffer(utf8.begin(), utf8.end());
    // A vector built from the string's range has no terminator, and the filter is given only a
    // pointer, so the zero must be added by hand. The snapshot is taken afterwards and therefore
    // covers the terminator too.
    buffer.push_back(0);
    const Bytes before = buffer;
    const ImportResult fromUtf8 = importBytes(buffer.data());
    ASSERT_EQ(fromUtf8.code, kOk);
    EXPECT_EQ(dumpOf(fromUtf8), dumpOf(ansi));
    EXPECT_EQ(buffer, before) << "the caller's text changed";

    // Characters without an ANSI form, within and beyond the Basic
    // Multilingual Plane (U+4E2D, U+1F600, U+0100), give what their UTF-16
    // units give.
    const std::string inUtf8 =
        "\xEF\xBB\xBFp { font-family: \"\xE4\xB8\xAD\xF0\x9F\x98\x80x\" } \xC4\x80q, r { color: red }";
    // Has to stay the exact UTF-16 counterpart of inUtf8, character for character, because the two
    // dumps are compared whole.
    const Bytes inUtf16 = utf16Of(u"p { font-family: \"\u4e2d\U0001F600x\" } \u0100q, r { color: red }");
    const ImportResult viaUtf8 = importText(inUtf8);
    const ImportResult viaUtf16 = importBytes(inUtf16.data());
    ASSERT_EQ(viaUtf8.code, kOk);
    ASSERT_EQ(viaUtf16.code, kOk);
    EXPECT_EQ(dumpOf(viaUtf8), dumpOf(viaUtf16));
    // Shows that the face name was really recorded and its first character replaced by a question
    // mark. Without this, two dumps that both lacked the name would satisfy the comparison above.
    EXPECT_NE(dumpOf(viaUtf8).find("faceName \"?"), std::string::npos);

    // Without the mark, or with the mark anywhere but at the start, the bytes
    // are ANSI characters.
    const ImportResult unmarked = importText("caf\xC3\xA9 { color: red }");
    // The bytes C3 A9 count as two ANSI characters here, and the dump writes each of them in
    // UTF-8, giving C3 83 and C2 A9.
    ASSERT_EQ(unmarked.code, kOk);
    EXPECT_NE(dumpOf(unmarked).find("\"caf\xC3\x83\xC2\xA9\" kind 1"), std::string::npos);
    // The leading blank moves the mark away from the start, so EF BB BF are read as three ordinary
    // characters that join the type name in front of "p".
    const ImportResult later = importText(" \xEF\xBB\xBFp { color: red }");
    ASSERT_EQ(later.code, kOk);
    EXPECT_NE(dumpOf(later).find("\"\xC3\xAF\xC2\xBB\xC2\xBFp\" kind 1"), std::string::npos);
}

// Ill-formed UTF-8 behind the mark is refused as a UTF-16 text that cannot
// be converted is.
TEST(ImportStyles, IllFormedUtf8IsBadInput) {
    // Several rows place the bad sequence after a complete rule, so the whole text must be refused
    // and not just cut at the error. Examples: C0 AF is an overlong form of 0x2F, ED A0 80 encodes
    // the surrogate D800, and F4 90 80 80 would be U+110000.
    const struct {
        const char* what;
        std::string bytes;  // after the mark
    } rows[] = {
        {"overlong two bytes", "p { } \xC0\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF p { }"},
        {"overlong four bytes", "p { font-family: \"\xF0\x82\x82\xAC\" }"},
        {"encoded surrogate", "\xED\xA0\x80 { }"},
        {"encoded surrogate pair", "p { font-family: \"\xED\xA0\xBD\xED\xB8\x80\" }"},
        {"beyond U+10FFFF", "p { } \xF4\x90\x80\x80"},
        {"lead byte F5", "p { } \xF5\x80\x80\x80"},
        {"stray continuation byte", "p\x80 { }"},
        {"sequence cut by the next character", "caf\xC3 { }"},
        {"sequence cut by the end", "p { } \xE2\x82"},
    };
    // Each row runs twice, with and without the mark, to show that the mark is what turns these
    // bytes into an error.
    for (const auto& row : rows) {
        const std::string text = "\xEF\xBB\xBF" + row.bytes;
        const ImportResult result = importText(text);
        EXPECT_EQ(result.code, kBadInput) << row.what;
        EXPECT_EQ(result.cell, nullptr) << row.what;
        // The same text without its mark is ANSI and imports.
        EXPECT_NE(importText(row.bytes).code, kBadInput) << row.what;
    }
}

// Works from bad texts, through texts that end at unreadable memory, to bad cells. importBytes
// puts a sentinel in the cell first, so a null cell afterwards proves that the filter wrote 0 and
// did not merely leave the cell alone.
TEST(ImportStyles, EveryFailureLeavesTheCellZero) {
    struct Row {
        const char* what;
        const void* text;
        int expected;
    };
    // These buffers are named variables because the rows keep only raw pointers into them; a
    // temporary would be gone before the loop runs.
    const Bytes markOnly = utf16Of("", false);
    const Bytes swappedMarkOnly = utf16Of("", true);
    const Bytes commentOnly = utf16Of("/* nothing */", true);
    // The expected codes separate two cases: a text that cannot be taken gives kBadInput, while
    // one that is read but holds no style gives kBadArguments. An empty 8-bit text belongs to the
    // first group, yet a lone UTF-16 or UTF-8 mark belongs to the second.
    const std::vector<Row> rows = {
        {"null text", nullptr, kBadInput},
        {"empty text", "", kBadInput},
        {"unreadable text", noAccessPage(), kBadInput},
        {"UTF-16 mark only", markOnly.data(), kBadArguments},
        {"swapped UTF-16 mark only", swappedMarkOnly.data(), kBadArguments},
        {"UTF-16 comment only", commentOnly.data(), kBadArguments},
        {"UTF-8 mark only", "\xEF\xBB\xBF", kBadArguments},
        {"UTF-8 mark and blanks", "\xEF\xBB\xBF \r\n\t ", kBadArguments},
        {"only a comment", "/* p { color: red } */", kBadArguments},
        {"only blanks", " \r\n\t ", kBadArguments},
        {"only an unknown at-rule", "@page { margin: 1in }", kBadArguments},
    };
    for (const Row& row : rows) {
        const ImportResult result = importBytes(row.text);
        EXPECT_EQ(result.code, row.expected) << row.what;
        EXPECT_EQ(result.cell, nullptr) << row.what;
    }

    // Texts without a terminator that run into memory that cannot be read.
    struct Unterminated {
        const char* what;
        Bytes bytes;  // written so that they end where the readable page ends
    };
    // Each row sends the search for the end of the text into the unreadable page in a different
    // way. The five-byte UTF-16 row leaves half a unit readable, and the two-byte UTF-8 row makes
    // a test for the third byte of the mark touch the first unreadable byte.
    const Unterminated unterminated[] = {
        {"8-bit", {'p', '{', '}'}},
        {"UTF-16", {0xFF, 0xFE, 'p', 0, '{', 0}},
        {"swapped UTF-16", {0xFE, 0xFF, 0, 'p', 0, '{'}},
        {"UTF-16 whose last unit lies across the end", {0xFF, 0xFE, 'p', 0, '{'}},
        {"UTF-8", {0xEF, 0xBB, 0xBF, 'p', '{'}},
        {"the first two bytes of the UTF-8 mark", {0xEF, 0xBB}},
    };
    // The readable page is taken to be 4096 bytes long with the unreadable one directly behind it,
    // so this is the address of the first byte that faults.
    unsigned char* readableEnd = static_cast<unsigned char*>(pageBeforeNoAccess()) + 4096;
    for (const Unterminated& row : unterminated) {
        // Aligning the end of the text and not its start puts its last byte at readableEnd - 1.
        // The five-byte row consequently starts at an odd address, so its UTF-16 units are not
        // aligned either.
        unsigned char* text = readableEnd - row.bytes.size();
        std::memcpy(text, row.bytes.data(), row.bytes.size());
        const ImportResult result = importBytes(text);
        EXPECT_EQ(result.code, kBadInput) << row.what;
        EXPECT_EQ(result.cell, nullptr) << row.what;
    }
    // The same texts terminated on the last readable byte are read: a check
    // that reaches past the page into the unreadable one must not refuse
    // what lies before it.
    const Unterminated terminated[] = {
        {"8-bit", {'p', '{', '}', 0}},
        {"UTF-16", {0xFF, 0xFE, 'p', 0, '{', 0, '}', 0, 0, 0}},
    };
    // Counterpart of the loop above: with the zero byte, or zero unit, as the last readable data
    // the import must succeed. The rule "p{}" has no declarations, yet it still has to produce a
    // block.
    for (const Unterminated& row : terminated) {
        unsigned char* text = readableEnd - row.bytes.size();
        std::memcpy(text, row.bytes.data(), row.bytes.size());
        const ImportResult result = importBytes(text);
        EXPECT_EQ(result.code, kOk) << row.what << ", terminated on the last readable byte";
        EXPECT_FALSE(result.block.empty()) << row.what;
    }

    // A cell that cannot be read, or read but not written, is refused first.
    const char* css = "p { color: red }";
    // The text is valid in these calls, so the cell is the only possible cause of the refusal.
    // They go straight to the export because importBytes supplies a good cell of its own.
    EXPECT_EQ(filterExports().exImport(0, 0, css, nullptr, 0, 0), kBadArguments);
    EXPECT_EQ(filterExports().exImport(0, 0, css, static_cast<HGLOBAL*>(noAccessPage()), 0, 0),
              kBadArguments);
    // A page that can be read but not written catches a check that only tries to read the cell.
    // The 16 bytes compared cover a handle of 4 or 8 bytes and some of its surroundings.
    void* readOnly = readOnlyPage();
    unsigned char before[16];
    std::memcpy(before, readOnly, sizeof before);
    EXPECT_EQ(filterExports().exImport(0, 0, css, static_cast<HGLOBAL*>(readOnly), 0, 0), kBadArguments);
    EXPECT_EQ(std::memcmp(before, readOnly, sizeof before), 0);
    // With a bad cell the text is not even looked at.
    EXPECT_EQ(filterExports().exImport(0, 0, nullptr, nullptr, 0, 0), kBadArguments);
}

// `count` styles .c1 ... whose records are known in advance: a size of i
// points, a left margin of 1pt and a width of 2in.
std::pair<std::string, std::string> numberedStyles(int count) {
    // Builds the sheet and its expected dump side by side, so a test can ask for any number of
    // styles without a stored result. Keep count at 1638 or less: the font height is a 16-bit
    // field holding -20 * i.
    std::string css, records;
    for (int i = 1; i <= count; ++i) {
        const std::string name = ".c" + std::to_string(i);
        css += name + " { font-size: " + std::to_string(i) + "pt; margin-left: 1pt; width: 2in }\n";
        // Names are stored as two-byte units with a terminator: ".c1" takes 2 * (3 + 1) = 8 bytes.
        // The record size is then 274 + 8 + 48 = 330, where 48 stands for the two 24-byte property
        // blocks.
        const std::size_t nameSize = 2 * (name.size() + 1);
        records += "\"" + name + "\" kind 1, size " + std::to_string(274 + nameSize + 48) + ", nameSize " +
                   std::to_string(nameSize) + "\n  charMask 0x102\n  paraMask 0x00002\n  fontHeight " +
                   std::to_string(-20 * i) +
                   "\n  backColor 0x50000000\n  leftIndent 20\n"
                   "  block 4 margin-left (24) args 4 3 0 payload 20\n"
                   "  block 9 width (24) args 4 3 0 payload 2880\n";
    }
    return {css, records};
}

// Rebuilds the first line of the dump. The numbered records hold only what follows it, so a test
// can join several runs of records under one header.
std::string header(std::size_t usedSize, int count) {
    return "style block: usedSize " + std::to_string(usedSize) +
           ", headerSize 16, headerTag 100, recordCount " + std::to_string(count) + "\n";
}

// With 700 styles the records take 9 * 330 + 90 * 332 + 601 * 334 = 233,584 bytes, so the output
// passes the stage size more than three times. Font sizes rise with the number, which makes a
// lost, repeated or swapped record visible.
TEST(ImportStyles, RecordsBeyondTheStageArriveWholeAndInOrder) {
    const auto [css, records] = numberedStyles(700);
    const ImportResult result = importText(css);
    ASSERT_EQ(result.code, kOk);
    // Guards the purpose of the test: if records shrank or the count were lowered, the comparison
    // could pass without the stage ever filling up.
    ASSERT_GT(result.block.size(), 3u * 64000u);
    // EXPECT_TRUE on the comparison keeps a failure message short; EXPECT_EQ would print both
    // dumps, each well over a hundred kilobytes.
    EXPECT_TRUE(dumpOf(result) == header(result.block.size(), 700) + records) << "the block differs";
    // The first 32-bit value of the block is its used size, which must match the size of the
    // allocation.
    EXPECT_EQ(readU32(result.block.data(), 0), result.block.size());
}

// The 150 styles in front take 49,884 bytes, so the stage is already partly filled when a record
// arrives that would not fit even an empty one. The big name has 32,001 characters, which gives 2
// * 32,002 = 64,004 bytes, and the record size is 274 + 64,004 + 24 = 64,302.
TEST(ImportStyles, ARecordLargerThanTheStage) {
    const auto [before, beforeRecords] = numberedStyles(150);
    const auto [after, afterRecords] = numberedStyles(2);
    // A class selector of two 16,000-byte identifiers: nameSize 64,004.
    const std::string big = std::string(16000, 'e') + "." + std::string(16000, 'k');
    const std::string css = before + big + " { margin-left: 1pt }\n" + after;
    const ImportResult result = importText(css);
    ASSERT_EQ(result.code, kOk);
    const std::string bigRecord =
        "\"" + big +
        "\" kind 1, size 64302, nameSize 64004\n  charMask 0x100\n  paraMask 0x00002\n"
        "  backColor 0x50000000\n  leftIndent 20\n"
        "  block 4 margin-left (24) args 4 3 0 payload 20\n";
    // The two styles after it repeat names already produced: no records.
    const DecodedStyleBlock decoded = decodeStyleBlock(result.block.data(), result.block.size());
    // 150 numbered styles plus the big one. The repeated .c1 and .c2 carry the same declarations
    // as before, so merging them leaves the earlier records unchanged.
    ASSERT_EQ(decoded.recordCount, 151u);
    EXPECT_TRUE(dumpOf(result) == header(result.block.size(), 151) + beforeRecords + bigRecord)
        << "the block differs";
}

// Export a host document, import the CSS it produced, and compare what
// both directions carry.
TEST(ImportStyles, RoundTripThroughExport) {
    // Lengths are in twentieths of a point: 360 is 18pt, and the font height of -220 is 11pt.
    // Values that have no exact CSS form would come back rounded and fail the byte comparison
    // below.
    StyleRecordBuilder body(u"Body", styleKind::paragraph);
    body.u16(rec::paraFlags, paraFlag::alignJustify | paraFlag::keepTogether)
        .i16(rec::leftIndent, 360)
        .i16(rec::rightIndent, 180)
        .i16(rec::spaceBefore, 120)
        .i16(rec::spaceAfter, 240)
        .u16(rec::lineSpacing, lineSpacingBit::exact | 300)
        .faceName("Georgia")
        .i16(rec::fontHeight, -220)
        .i16(rec::fontWeight, 400)
        .u32(rec::textColor, 0x00112233)
        .u32(rec::backColor, 0x00FFEEDD)
        .u16(rec::listType, listKind::none);
    // A character style states only what its charMask names, so the comparison later skips font
    // fields outside these three bits.
    StyleRecordBuilder strong(u"Strong", styleKind::character);
    strong.charMask(charBit::fontWeight | charBit::underline | charBit::textColor)
        .i16(rec::fontWeight, 700)
        .u8(rec::underline, 1)
        .u32(rec::textColor, 0x000000FF)
        .u16(rec::listType, listKind::none);
    StyleRecordBuilder struck(u"Struck", styleKind::character);
    struck.charMask(charBit::fontHeight | charBit::italic | charBit::strikeout)
        .u8(rec::italic, 1)
        .u8(rec::strikeout, 1)
        .i16(rec::fontHeight, -300)
        .u16(rec::listType, listKind::none);
    StyleRecordBuilder boxed(u"Boxed", styleKind::paragraph);
    boxed.u16(rec::borderFlags, borderBit::left | borderBit::top | borderBit::doubleLine)
        .u16(rec::borderWidth, 30)
        .u16(rec::paraFlags, paraFlag::alignRight)
        .i16(rec::fontHeight, -200)
        .u16(rec::listType, listKind::none)
        .u32(rec::backColor, hostColor::none);
    // Complements the other styles: this one alone has a real list type, and its line spacing of
    // 150 lacks the exact bit and so stands for a percentage, unlike the 300 in "Body".
    StyleRecordBuilder listed(u"Listed", styleKind::paragraph);
    listed.u16(rec::listType, listKind::upperAlpha)
        .u16(rec::lineSpacing, 150)
        .i16(rec::fontHeight, -240)
        .u32(rec::backColor, 0x00000080);
    // The order is significant, because the records that come back are matched to this list by
    // index. The plain name beside each builder is what the decoded record name is compared with.
    const std::vector<std::pair<std::string, StyleRecordBuilder>> styles = {
        {"Body", body}, {"Strong", strong}, {"Struck", struck}, {"Boxed", boxed}, {"Listed", listed}};

    DocumentBuilder document;
    for (const auto& [name, record] : styles) document.style(record);
    GlobalBlock documentBlock(document.bytes());
    HGLOBAL textHandle = nullptr;
    DWORD size = 0;
    ASSERT_EQ(
        filterExports().exExport(documentBlock.handle(), INVALID_HANDLE_VALUE, &textHandle, nullptr, &size),
        kOk);
    GlobalBlock textBlock(textHandle);
    // Import receives no length, only a pointer, so the exported text has to bring its own
    // terminator within these bytes.
    const Bytes text = textBlock.contents();
    const ImportResult result = importBytes(text.data());
    ASSERT_EQ(result.code, kOk) << std::string(text.begin(), text.end());
    const DecodedStyleBlock decoded = decodeStyleBlock(result.block.data(), result.block.size());
    // Stops the test on a wrong count, since the loop below indexes decoded.records by position in
    // styles.
    ASSERT_EQ(decoded.recordCount, styles.size()) << std::string(text.begin(), text.end());

    // Field, offset, width, and the charMask bit a character style needs to
    // state it (0 for paragraph fields).
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t width;
        std::uint32_t charBit;
    };
    // faceName is compared over its full fixed width, so the bytes after the name's terminator
    // must match as well. A zero in the last column also means that the field is compared for
    // character styles, whatever their mask says.
    const Field fields[] = {
        {"paraFlags", rec::paraFlags, 2, 0},
        {"leftIndent", rec::leftIndent, 2, 0},
        {"rightIndent", rec::rightIndent, 2, 0},
        {"spaceBefore", rec::spaceBefore, 2, 0},
        {"spaceAfter", rec::spaceAfter, 2, 0},
        {"lineSpacing", rec::lineSpacing, 2, 0},
        {"borderFlags", rec::borderFlags, 2, 0},
        {"borderWidth", rec::borderWidth, 2, 0},
        {"listType", rec::listType, 2, 0},
        {"faceName", rec::faceName, rec::faceNameBytes, charBit::faceName},
        {"fontHeight", rec::fontHeight, 2, charBit::fontHeight},
        {"fontWeight", rec::fontWeight, 2, charBit::fontWeight},
        {"italic", rec::italic, 1, charBit::italic},
        {"underline", rec::underline, 1, charBit::underline},
        {"strikeout", rec::strikeout, 1, charBit::strikeout},
        {"textColor", rec::textColor, 4, charBit::textColor},
        {"backColor", rec::backColor, 4, charBit::backColor},
    };
    // Walks the raw block alongside the decoded records. The records differ in length with their
    // names and property blocks, so the offset advances by each record's own size.
    std::size_t at = styleBlock::records;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const Bytes original = styles[i].second.bytes();
        const std::uint8_t* imported = result.block.data() + at;
        EXPECT_EQ(decoded.records[i].name, styles[i].first);
        const bool paragraph = readU16(original.data(), rec::styleKind) == styleKind::paragraph;
        const std::uint32_t charMask = readU32(original.data(), rec::charMask);
        for (const Field& field : fields) {
            // For "Strong" this skips fontHeight, which its mask leaves out, but still compares
            // leftIndent, whose charBit is 0. Paragraph styles never skip a field here.
            if (!paragraph && field.charBit != 0 && (charMask & field.charBit) == 0) continue;
            // A host "no list", "automatic colour" and "no background" are
            // not written as CSS.
            if (field.offset == rec::listType && readU16(original.data(), rec::listType) == listKind::none)
                continue;
            if (field.offset == rec::textColor &&
                readU32(original.data(), rec::textColor) == hostColor::automatic)
                continue;
            // Applies to "Boxed", whose background is set to none; the imported record may hold a
            // different value there.
            if (field.offset == rec::backColor && readU32(original.data(), rec::backColor) == hostColor::none)
                continue;
            // Compares raw bytes at the same offset on both sides, as the host document and the
            // returned block share the record layout. A decoding error in the dump code therefore
            // cannot hide a difference.
            const bool same =
                std::memcmp(original.data() + field.offset, imported + field.offset, field.width) == 0;
            EXPECT_TRUE(same) << styles[i].first << " " << field.name << "\n"
                              << dumpRecord(decoded.records[i]) << std::string(text.begin(), text.end());
        }
        at += decoded.records[i].recordSize;
    }
}

}  // namespace
}  // namespace cssfilter::test
