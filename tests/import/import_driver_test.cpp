// The import driver through VN_Ex_Import on the native platform layer:
// record order and duplicate names, the stage and its flushes compared with
// records built one by one, the block's growth, name limits, UTF-16 and
// UTF-8 input, and every allocation of the style block failing in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cssread/style_sheet_parser.h"
#include "filter/entry_call.h"
#include "filter/exports.h"
#include "hostformats/hostrecords.h"
#include "import/import_context.h"
#include "import_fixture.h"
#include "inspect/style_block_dump.h"
#include "platform/fault_injection.h"
#include "platform/win32.h"

namespace cssfilter::test {
namespace {

constexpr int kOk = 0, kBadInput = 1, kOutOfMemory = 3, kBadArguments = 9;
// Placed in the cell before a call. It is neither null nor a real handle, so a test that finds
// null afterwards knows that the import itself cleared the cell.
const HGLOBAL kSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x5A5A));

struct ImportResult {
    int code = -1;
    // After importBytes this is only good for a comparison with null: a returned block has been
    // freed by then, and its bytes are in block.
    HGLOBAL cell = nullptr;
    std::vector<std::uint8_t> block;  // GlobalSize bytes of the returned block
};

ImportResult importBytes(const void* text) {
    ImportResult result;
    result.cell = kSentinel;
    result.code = VN_Ex_Import(1, 2, text, &result.cell, 5, 6);
    // Null means that no block was returned, and the sentinel that the cell was left alone;
    // neither may be locked or freed. The bytes are copied before the unlock and the free, so the
    // tests hold no global memory.
    if (result.cell != nullptr && result.cell != kSentinel) {
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(result.cell));
        result.block.assign(bytes, bytes + GlobalSize(result.cell));
        GlobalUnlock(result.cell);
        GlobalFree(result.cell);
    }
    return result;
}

ImportResult importText(const std::string& css) {
    return importBytes(css.c_str());
}

std::string dumpOf(const ImportResult& result) {
    return dumpStyleBlock(result.block.data(), result.block.size());
}

// What the block must hold: one record per distinct selector name, each
// converted on its own into an unlimited buffer, behind the header.
std::string expectedBlockDump(const std::string& css) {
    StyleSheet sheet;
    EXPECT_EQ(parseStyleSheet(css.c_str(), sheet), 0);
    std::vector<std::string> names;
    std::string records;
    std::size_t total = 16;
    for (const CssRule* rule : sheet.rules()) {
        for (const Selector* selector : rule->selectors()) {
            const std::string name = selector->text();
            bool seen = false;
            // Names compare by case, so p and P get a record each. Skipping a repeated name loses
            // nothing: convertStyle takes the cascade of the name from the whole sheet, so the
            // first record already contains what later rules add.
            for (const std::string& before : names) seen = seen || before == name;
            if (seen) continue;
            names.push_back(name);
            TestRecord record(name);
            // A contextual selector gets a bare 20-byte block and no conversion, so its
            // declarations, such as the colour of ul li, do not reach the record.
            if (selector->kind() == SelectorKind::Contextual) {
                appendBlockHeader(record, 20, blockCode::contextual, 0);
            } else {
                CssToRecordConversion(sheet, record).convertStyle(name);
            }
            const std::vector<std::uint8_t> bytes = record.bytes();
            total += bytes.size();
            records += dumpRecord(bytes.data(), bytes.size());
        }
    }
    return "style block: usedSize " + std::to_string(total) + ", headerSize 16, headerTag 100, recordCount " +
           std::to_string(names.size()) + "\n" + records;
}

TEST(ImportDriver, OneRecordPerDistinctNameInRuleAndSelectorOrder) {
    const ImportResult result = importText(
        "em, strong, em { font-style: italic }\nstrong { font-weight: bold }\np { }\nP { color: red }\n"
        "ul li { color: blue }\n");
    ASSERT_EQ(result.code, kOk);
    // A record takes 274 bytes, its name in two-byte units with a terminator, and its blocks: em
    // needs 274 + 6 = 280 and ul li 274 + 12 + 20 = 306. With the 16-byte header the five records
    // make 1446. The place of strong comes from the first rule, yet its record has the bold of the
    // second.
    EXPECT_EQ(dumpOf(result),
              "style block: usedSize 1446, headerSize 16, headerTag 100, recordCount 5\n"
              "\"em\" kind 1, size 280, nameSize 6\n"
              "  charMask 0x108\n  paraMask 0x00000\n  italic 1\n  backColor 0x50000000\n"
              "\"strong\" kind 1, size 288, nameSize 14\n"
              "  charMask 0x10c\n  paraMask 0x00000\n  fontWeight 700\n  italic 1\n  backColor 0x50000000\n"
              "\"p\" kind 0, size 278, nameSize 4\n"
              "  charMask 0x100\n  paraMask 0x00000\n  backColor 0x80000000\n"
              "\"P\" kind 1, size 278, nameSize 4\n"
              "  charMask 0x180\n  paraMask 0x00000\n  textColor 0x000000ff\n  backColor 0x50000000\n"
              "\"ul li\" kind 0, size 306, nameSize 12\n"
              "  charMask 0x100\n  paraMask 0x00000\n  backColor 0x80000000\n"
              "  block 10 contextual (20) args 0 0 0\n");
    EXPECT_EQ(result.block.size(), 1446u);
}

// A sheet with only an @import or @fontdef imports well and gives a bare header. A text with just
// a comment, blanks or an @media block is refused instead, and the cell must then be null and not
// the sentinel.
TEST(ImportDriver, SheetsWithoutRules) {
    const std::string empty = "style block: usedSize 16, headerSize 16, headerTag 100, recordCount 0\n";
    const ImportResult import = importText("@import url(other.css);");
    ASSERT_EQ(import.code, kOk);
    EXPECT_EQ(dumpOf(import), empty);
    const ImportResult font = importText("@fontdef url(face.pfr);");
    ASSERT_EQ(font.code, kOk);
    EXPECT_EQ(dumpOf(font), empty);

    for (const char* text : {"/* only a comment */", "   \n\t", "@media print { p { color: red } }"}) {
        const ImportResult result = importText(text);
        EXPECT_EQ(result.code, kBadArguments) << text;
        EXPECT_EQ(result.cell, nullptr) << text;
    }
}

// Enough distinct styles, each with several blocks, for a block that grows
// past what the planned records foresee.

// A block of several times this size is large.
constexpr std::size_t kLargeStep = 64000;
// Enough distinct styles, each with several blocks, for several partial
// flushes of the 64,000-byte stage.
std::string manyRules(int count) {
    std::string css;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Each pass adds two names with the same declarations. The colour is the pass number
        // padded to six digits, #000012 for pass 12. Size, margin and colour change with the pass,
        // so a lost or swapped record shows up in the dump.
        css += ".c" + n + ", h" + n + " { font-size: " + std::to_string(100 + i) + "%; margin-left: " + n +
               "pt; width: 2in; white-space: pre; color: #" +
               std::string(6 - std::min<std::size_t>(6, n.size()), '0') + n.substr(0, 6) + " }\n";
        if (i % 7 == 0) css += "td" + n + " { display: table-cell; padding-top: " + n + "px }\n";
        if (i % 11 == 0) css += "div p" + n + " { color: red }\n";
    }
    return css;
}

TEST(ImportDriver, RecordsWrittenInPlaceGiveTheExpectedBlock) {
    for (int count : {1, 150, 600}) {
        const std::string css = manyRules(count);
        const ImportResult result = importText(css);
        ASSERT_EQ(result.code, kOk) << count;
        EXPECT_EQ(dumpOf(result), expectedBlockDump(css)) << count;
        EXPECT_EQ(readU32(result.block.data(), 0), result.block.size()) << count;
        if (count == 600) EXPECT_GT(result.block.size(), 3 * kLargeStep);
    }
}

// The block grows by half at least, not by each record: a block of twenty
// and more large steps is reallocated a few times (once per record when it
// grew by exactly what each added) and handed over at exactly usedSize bytes.
TEST(ImportDriver, TheBlockGrowsGeometricallyAndIsHandedOverAtItsExactSize) {
    const std::string css = manyRules(2000);
    const std::size_t before = platform::globalReAllocCalls();
    const ImportResult result = importText(css);
    const std::size_t reallocations = platform::globalReAllocCalls() - before;
    ASSERT_EQ(result.code, kOk);
    const std::size_t steps = result.block.size() / kLargeStep;
    ASSERT_GE(steps, 20u);
    EXPECT_LE(reallocations, 12u) << steps << " steps";
    EXPECT_EQ(readU32(result.block.data(), 0), result.block.size());
    const DecodedStyleBlock decoded = decodeStyleBlock(result.block.data(), result.block.size());
    EXPECT_EQ(decoded.records.size(), decoded.recordCount);
    EXPECT_TRUE(decoded.problems.empty()) << decoded.problems.front();
}

TEST(ImportDriver, ARecordLargerThanALargeStepIsWrittenWhole) {
    // A class selector of two 16,000-byte identifiers: nameSize 64,004.
    const std::string element(16000, 'e'), className(16000, 'k');
    const std::string big = element + "." + className;
    const std::string css = manyRules(150) + big +
                            " { margin-left: 1pt; margin-top: 2pt; font-size: 3em }\n" + manyRules(3) +
                            "last { color: red }";
    const ImportResult result = importText(css);
    ASSERT_EQ(result.code, kOk);
    EXPECT_EQ(dumpOf(result), expectedBlockDump(css));
    EXPECT_NE(dumpOf(result).find("nameSize 64004\n"), std::string::npos);
}

TEST(ImportDriver, NamesBeyondTheSixteenBitNameSizeYieldNoRecord) {
    // A contextual selector of 2 + 2 x 16,382 = 32,766 characters fits
    // (nameSize 65,534); one character more does not.
    std::string fits = "aa";
    for (int i = 0; i < 16382; ++i) fits += " a";
    // 32,767 characters and the terminator need 65,536 bytes, one more than a 16-bit nameSize can
    // hold.
    const std::string tooLong = "a" + fits;
    ASSERT_EQ(fits.size(), 32766u);

    const ImportResult kept = importText(fits + " { color: red } x { }");
    ASSERT_EQ(kept.code, kOk);
    const DecodedStyleBlock keptBlock = decodeStyleBlock(kept.block.data(), kept.block.size());
    ASSERT_EQ(keptBlock.recordCount, 2u);
    EXPECT_EQ(keptBlock.records[0].nameSize, 65534);
    EXPECT_EQ(keptBlock.records[0].recordSize, 274u + 65534u + 20u);
    EXPECT_TRUE(keptBlock.records[0].problems.empty());

    // Only the record with the long name is left out: the import still succeeds, and x behind it
    // gets its record.
    const ImportResult dropped = importText(tooLong + " { color: red } x { }");
    ASSERT_EQ(dropped.code, kOk);
    const DecodedStyleBlock droppedBlock = decodeStyleBlock(dropped.block.data(), dropped.block.size());
    ASSERT_EQ(droppedBlock.recordCount, 1u);
    EXPECT_EQ(droppedBlock.records[0].name, "x");
}

std::vector<std::uint8_t> utf16(const std::string& ascii, bool bigEndian) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint16_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit >> 8 : unit));
        bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit : unit >> 8));
    };
    put(0xFEFF);
    // Reading through unsigned char keeps 0xE9 at 233. As a signed char it would be negative, miss
    // the comparison and become the unit 0xFFE9.
    for (unsigned char c : ascii) put(c == 0xE9 ? 0x00E9 : c);
    put(0);
    return bytes;
}

TEST(ImportDriver, Utf16InBothByteOrdersAndAnyAlignment) {
    const std::string css = "caf\xE9, h1 { font-size: 12pt; color: #102030 } p { margin-left: 1em }";
    const ImportResult ansi = importText(css);
    ASSERT_EQ(ansi.code, kOk);
    EXPECT_NE(dumpOf(ansi).find("\"caf\xC3\xA9\" kind 1"), std::string::npos);

    for (bool bigEndian : {false, true}) {
        // Offset 1 moves the text by a single byte, so one of the two runs reads its 16-bit units
        // from odd addresses.
        for (std::size_t offset : {0, 1}) {
            const std::vector<std::uint8_t> text = utf16(css, bigEndian);
            std::vector<std::uint8_t> buffer(offset, 0x77);
            buffer.insert(buffer.end(), text.begin(), text.end());
            const std::vector<std::uint8_t> before = buffer;
            const ImportResult result = importBytes(buffer.data() + offset);
            ASSERT_EQ(result.code, kOk) << bigEndian << offset;
            EXPECT_EQ(dumpOf(result), dumpOf(ansi)) << "big-endian " << bigEndian << ", offset " << offset;
            EXPECT_EQ(buffer, before) << "the caller's text must not change";
        }
    }

    // Only the mark: an empty text after conversion.
    for (bool bigEndian : {false, true}) {
        const std::vector<std::uint8_t> markOnly = utf16("", bigEndian);
        const ImportResult result = importBytes(markOnly.data());
        EXPECT_EQ(result.code, kBadArguments) << bigEndian;
        EXPECT_EQ(result.cell, nullptr);
    }
}

// A text behind the UTF-8 mark gives the block of its ANSI form parsed
// directly; the mark itself reaches no selector.
TEST(ImportDriver, Utf8AfterItsMarkIsParsedInTheAnsiCodePage) {
    const struct {
        const char* what;
        std::string utf8;  // after the mark
        std::string ansi;
    } rows[] = {
        {"two-byte characters", "caf\xC3\xA9, h1 { font-size: 12pt; color: #102030 } p { margin-left: 1em }",
         "caf\xE9, h1 { font-size: 12pt; color: #102030 } p { margin-left: 1em }"},
        {"a character right after the mark", "\xC3\xA9t\xC3\xA9 { color: red }", "\xE9t\xE9 { color: red }"},
        {"a second mark has no ANSI form", "\xEF\xBB\xBFp { color: red }", "?p { color: red }"},
    };
    for (const auto& row : rows) {
        const ImportResult result = importText("\xEF\xBB\xBF" + row.utf8);
        ASSERT_EQ(result.code, kOk) << row.what;
        EXPECT_EQ(dumpOf(result), expectedBlockDump(row.ansi)) << row.what;
    }

    // The mark with nothing to parse behind it is an empty text, as the
    // UTF-16 mark alone is; ill-formed UTF-8 is bad input.
    for (const char* text : {"\xEF\xBB\xBF", "\xEF\xBB\xBF /* nothing */ "}) {
        const ImportResult result = importText(text);
        EXPECT_EQ(result.code, kBadArguments) << text;
        EXPECT_EQ(result.cell, nullptr) << text;
    }
    // C0 AF is an overlong sequence, which UTF-8 forbids. The good rule before it does not help:
    // the whole import fails and returns no block.
    const ImportResult illFormed = importText("\xEF\xBB\xBFp { } \xC0\xAF");
    EXPECT_EQ(illFormed.code, kBadInput);
    EXPECT_EQ(illFormed.cell, nullptr);
}

// A block beyond its limits is refused with 9, the cell 0 and nothing left
// behind; one exactly at them is made. The limits are small stand-ins for
// the filter's own (65,535 records, 64 MB, 2^26 declarations gathered): the
// records planned, their names and fixed parts, the block as it grows and
// the declarations the cascades gather are each checked.
TEST(ImportDriver, ABlockBeyondItsLimitsIsRefused) {
    const std::string css = manyRules(600);
    const ImportResult unlimited = importText(css);
    ASSERT_EQ(unlimited.code, kOk);
    const std::size_t records = readU32(unlimited.block.data(), styleBlock::recordCount);
    const std::uint64_t bytes = unlimited.block.size();
    ASSERT_GT(bytes, 3 * kLargeStep);
    // Three records gathering two declarations each, and a contextual one
    // that gathers none.
    const std::string shared = ".a, .b, .c { color: red; margin-left: 1pt } div p { color: blue }";
    const StyleBlockLimits none;
    const struct {
        const std::string* sheet;
        StyleBlockLimits limits;
        int code;
    } rows[] = {
        {&css, {records, bytes, none.cascadedDeclarations}, kOk},
        {&css, {records - 1, bytes, none.cascadedDeclarations}, kBadArguments},
        {&css, {records, bytes - 1, none.cascadedDeclarations}, kBadArguments},
        {&css, {records, bytes / 4, none.cascadedDeclarations}, kBadArguments},
        {&css, {1, bytes, none.cascadedDeclarations}, kBadArguments},
        {&shared, {none.records, none.bytes, 6}, kOk},
        {&shared, {none.records, none.bytes, 5}, kBadArguments},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::size_t liveBefore = platform::liveGlobalMemoryBlocks();
        const ImportResult expected = importText(*rows[i].sheet);
        HGLOBAL cell = kSentinel;
        const int code = runEntryCall(kImportOutOfMemory, [&] {
            auto context = std::make_unique<ImportContext>(0, 0, rows[i].sheet->c_str(), &cell, 0, 0);
            context->setLimits(rows[i].limits);
            return context;
        });
        EXPECT_EQ(code, rows[i].code) << "row " << i;
        if (code == kOk) {
            ImportResult owned;
            const auto* block = static_cast<const std::uint8_t*>(GlobalLock(cell));
            owned.block.assign(block, block + GlobalSize(cell));
            GlobalUnlock(cell);
            GlobalFree(cell);
            EXPECT_EQ(owned.block, expected.block) << "row " << i;
        } else {
            EXPECT_EQ(cell, nullptr) << "row " << i;
        }
        EXPECT_EQ(platform::liveGlobalMemoryBlocks(), liveBefore) << "row " << i;
    }
}

// Every GlobalAlloc, GlobalReAlloc and GlobalLock of an import made to fail
// in turn: the result is OutOfMemory, the cell 0, and no block survives.
TEST(ImportDriver, EveryBlockAllocationFailureGivesOutOfMemoryAndLeavesNothing) {
    for (const std::string& css :
         {std::string("@import url(a.css);"), std::string("p { color: red }"), manyRules(400)}) {
        const std::string expected = expectedBlockDump(css);
        int failures = 0;
        for (int k = 0;; ++k) {
            const std::size_t liveBefore = platform::liveGlobalMemoryBlocks();
            HGLOBAL cell = kSentinel;
            int code = -1;
            int injected = 0;
            {
                platform::ScopedGlobalMemoryFault fault(k);
                code = VN_Ex_Import(0, 0, css.c_str(), &cell, 0, 0);
                injected = platform::injectedGlobalMemoryFaults();
            }
            if (injected == 0) {
                ASSERT_EQ(code, kOk) << "k " << k;
                ASSERT_NE(cell, nullptr);
                ImportResult owned;
                const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(cell));
                owned.block.assign(bytes, bytes + GlobalSize(cell));
                GlobalUnlock(cell);
                GlobalFree(cell);
                EXPECT_EQ(dumpOf(owned), expected);
                break;
            }
            ++failures;
            EXPECT_EQ(code, kOutOfMemory) << "k " << k;
            EXPECT_EQ(cell, nullptr) << "k " << k;
            EXPECT_EQ(platform::liveGlobalMemoryBlocks(), liveBefore) << "k " << k;
        }
        // The large sheet's block is made, locked, grown past what the
        // planned records foresee (its lock given up), locked again, cut,
        // and locked for its header: each of these fails once.
        EXPECT_GE(failures, css.size() > 1000 ? 6 : 2) << css.substr(0, 40);
    }
}

}  // namespace
}  // namespace cssfilter::test
