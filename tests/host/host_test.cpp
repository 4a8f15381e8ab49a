// Drives the filter only through its five exports, with real movable memory
// blocks and real files, as a host does. The same source runs natively and,
// against cssfilter.dll, under Windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_library.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

// Differs from null, so a cell that still holds it was left alone, while a null cell was cleared
// by the filter.
const HGLOBAL handleSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x5A5A));
// Non-zero, because a successful export of empty text writes 0 and the two must be told apart.
constexpr DWORD sizeSentinel = 0xA5A5A5A5u;
constexpr int ok = 0, badInput = 1, outputFailed = 5, notSupported = 8, badArguments = 9, newerFormat = 10;

const FilterExports& api() {
    return filterExports();
}

// A valid document whose style table holds styles that produce no text:
// character styles that set nothing, and records the walk skips.
DocumentBuilder plainDocument() {
    return DocumentBuilder()
        .style(StyleRecordBuilder(u"Body Text", styleKind::character))
        .style(StyleRecordBuilder(u"", styleKind::paragraph))
        .style(StyleRecordBuilder(u"Table", 0))
        .style(StyleRecordBuilder(u"Emphasis", styleKind::character));
}

struct MemoryExport {
    int code;
    HGLOBAL handleOut;
    DWORD sizeOut;
    Bytes documentAfter;
};

// Exports `document` to memory with sentinel result cells.
MemoryExport exportToMemory(const Bytes& document) {
    GlobalBlock block(document);
    MemoryExport result{0, handleSentinel, sizeSentinel, {}};
    // INVALID_HANDLE_VALUE as the file selects memory output, so the text comes back as a handle
    // in the cell. On success the caller takes over that block and must free it.
    result.code =
        api().exExport(block.handle(), INVALID_HANDLE_VALUE, &result.handleOut, nullptr, &result.sizeOut);
    // Read back from the same block, so a caller can compare it with what it passed in and see
    // whether the export wrote to it.
    result.documentAfter = block.contents();
    return result;
}

TEST(Exports, AllFiveResolveByOrdinal) {
    const FilterExports& e = api();
    const struct {
        int ordinal;
        const void* function;
    } rows[] = {{1, reinterpret_cast<const void*>(e.import)},
                {2, reinterpret_cast<const void*>(e.exportText)},
                {5, reinterpret_cast<const void*>(e.exImport)},
                {6, reinterpret_cast<const void*>(e.exExport)},
                {7, reinterpret_cast<const void*>(e.getFilterInfo)}};
    for (const auto& row : rows)
        ASSERT_NE(row.function, nullptr)
            << "ordinal " << row.ordinal << " missing from " << filterLibraryDescription();
}

// A callee-pops function must remove its own arguments: three 32-bit ones make 12 bytes, six make
// 24. Too many or too few would leave a 32-bit host's stack off balance after the call.
TEST(Exports, EachPopsFourBytesPerArgument) {
    const std::uint32_t zeros[6] = {};
    // The second argument is INVALID_HANDLE_VALUE as 32 bits, which asks for memory output. The
    // document handle is null, so the exports fail early and need no valid pointers.
    const std::uint32_t invalidFile[6] = {0, 0xFFFFFFFFu, 0, 0, 0, 0};
    const struct {
        const char* name;
        const void* function;
        const std::uint32_t* arguments;
        int count;
    } rows[] = {
        {"VN_Import", reinterpret_cast<const void*>(api().import), zeros, 3},
        {"VN_Export", reinterpret_cast<const void*>(api().exportText), invalidFile, 3},
        {"VN_Ex_Import", reinterpret_cast<const void*>(api().exImport), zeros, 6},
        {"VN_Ex_Export", reinterpret_cast<const void*>(api().exExport), invalidFile, 5},
        {"GetFilterInfo", reinterpret_cast<const void*>(api().getFilterInfo), zeros, 1},
    };
    // The first row doubles as the probe. VN_Import only answers that it is not supported, so
    // zeros will do for it, and -1 here skips the test before a row is compared.
    if (stackBytesPopped(rows[0].function, zeros, 3) < 0) GTEST_SKIP() << "no callee-pops convention here";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(stackBytesPopped(rows[i].function, rows[i].arguments, rows[i].count), 4 * rows[i].count)
            << "row " << i << ": " << rows[i].name;
    }
}

// --- GetFilterInfo -------------------------------------------------------

Bytes filterInfoImage() {
    // Bytes not written below stay zero. The 900 and 1100 at offsets 4 and 8 equal the lowest and
    // highest document versions that the export tests see accepted.
    Bytes image(56, 0);
    writeU32(image.data(), 0, 56);
    writeU32(image.data(), 4, 900);
    writeU32(image.data(), 8, 1100);
    writeU32(image.data(), 12, 1);
    writeU16(image.data(), 22, 15);
    return image;
}

// A cbSize below 4 gets nothing, one of 4 to 55 gets that many bytes, and anything from 56 up gets
// the whole 56. A larger cbSize is also lowered, so 100 comes back as 56.
TEST(GetFilterInfo, WritesThePrefixTheCallerAskedFor) {
    const struct {
        std::uint32_t cbSize;
        std::size_t written;  // bytes of the image that reach the record
        std::uint32_t cbSizeAfter;
    } rows[] = {{0, 0, 0},    {3, 0, 3},    {4, 4, 4},     {12, 12, 12},
                {55, 55, 55}, {56, 56, 56}, {100, 56, 56}, {0xFFFFFFFFu, 56, 56}};
    const Bytes image = filterInfoImage();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Longer than the 56-byte image and filled with 0xCC, so a byte written past the allowed
        // prefix shows up in the comparison.
        Bytes record(120, 0xCC);
        writeU32(record.data(), 0, rows[i].cbSize);
        api().getFilterInfo(record.data());
        Bytes expected(120, 0xCC);
        writeU32(expected.data(), 0, rows[i].cbSize);
        // The image starts with 56, so after the copy a shorter request needs its own cbSize put
        // back: a caller that asked for 12 bytes still reads 12. Below 4 bytes nothing was copied
        // and the field already holds the caller's value.
        std::memcpy(expected.data(), image.data(), rows[i].written);
        if (rows[i].written >= 4) writeU32(expected.data(), 0, rows[i].cbSizeAfter);
        EXPECT_EQ(record, expected) << "row " << i << ": cbSize " << rows[i].cbSize;
    }
}

TEST(GetFilterInfo, LeavesBadRecordsAlone) {
    // There is no result to check for these two; the test passes if the calls return without an
    // access violation.
    api().getFilterInfo(nullptr);
    api().getFilterInfo(noAccessPage());
    // Readable, cbSize 56, but not writable.
    const auto* readOnly = static_cast<const std::uint8_t*>(readOnlyPage());
    api().getFilterInfo(readOnlyPage());
    // The page still holds its own cbSize of 56 and a 0 where a written record would have 900.
    EXPECT_EQ(readU32(readOnly, 0), 56u);
    EXPECT_EQ(readU32(readOnly, 4), 0u);
}

// --- VN_Import and VN_Ex_Import -------------------------------------------

TEST(Import, OldEntryIsNotSupported) {
    const UINT_PTR rows[][3] = {{0, 0, 0}, {1, 2, 3}, {0xFFFFFFFFu, 0, 0x1234}};
    // The answer is the same for zeros, small numbers and large ones, so no argument decides it.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(api().import(rows[i][0], rows[i][1], rows[i][2]), notSupported) << "row " << i;
}

TEST(Import, RefusesAResultCellItCannotReadAndWrite) {
    const char* css = "p { color: red }";
    const struct {
        const char* what;
        void* cell;
    } rows[] = {{"null", nullptr}, {"no access", noAccessPage()}, {"read-only", readOnlyPage()}};
    // The sheet is valid, so the cell alone is the reason for the refusal.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(api().exImport(0, 0, css, static_cast<HGLOBAL*>(rows[i].cell), 0, 0), badArguments)
            << "row " << i << ": " << rows[i].what;
    }
    EXPECT_EQ(readU32(static_cast<const std::uint8_t*>(readOnlyPage()), 0), 56u);
}

TEST(Import, ClearsTheResultCellFirst) {
    HGLOBAL cell = handleSentinel;
    // The cell is good and the text is null, so the call gets past the cell check and then fails.
    // A null cell afterwards shows that a host finds no stale handle to free.
    const int code = api().exImport(0, 0, nullptr, &cell, 0, 0);
    EXPECT_NE(code, ok);
    EXPECT_EQ(cell, nullptr) << "code " << code;
}

// --- VN_Ex_Export: failures -----------------------------------------------

Bytes withU16(Bytes bytes, std::size_t offset, std::uint16_t value) {
    // `bytes` is a copy, so each row damages its own document and the original stays whole.
    writeU16(bytes.data(), offset, value);
    return bytes;
}
Bytes withU32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    writeU32(bytes.data(), offset, value);
    return bytes;
}
Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(Export, BadDocumentsFailWithoutResult) {
    const Bytes plain = plainDocument().bytes();
    const DocumentBuilder builder = plainDocument();
    // This builder describes the same document as `plain`, so the offsets it gives can be used to
    // patch those bytes.
    const std::size_t firstRecord = builder.firstRecordOffset();
    // The version is judged before the sections: 1101 gives newerFormat even with no sections and
    // offset 0. The lengths near 0xFFFFFFFF aim at the bounds checks, since a 32-bit sum would
    // wrap: 0xFFFFFFDC plus 36 is 0 and would look in range. A styleCount of 5 is one more than
    // the table's four records.
    const struct {
        const char* what;
        Bytes document;
        int code;
    } rows[] = {
        {"14-byte block", truncated(plain, 14), badInput},
        {"1-byte block", truncated(plain, 1), badInput},
        {"header only, 15 bytes", truncated(plain, 15), badInput},
        {"version 899", DocumentBuilder(plainDocument()).version(899).bytes(), badInput},
        {"version 0", DocumentBuilder(plainDocument()).version(0).bytes(), badInput},
        {"version 1101", DocumentBuilder(plainDocument()).version(1101).bytes(), newerFormat},
        {"version 65535", DocumentBuilder(plainDocument()).version(65535).bytes(), newerFormat},
        {"version 1101, no sections, offset 0",
         DocumentBuilder(plainDocument()).version(1101).sectionCount(0).sectionsOffset(0).bytes(),
         newerFormat},
        {"sectionCount 0", DocumentBuilder(plainDocument()).sectionCount(0).bytes(), badInput},
        {"sectionsOffset 13", DocumentBuilder(plainDocument()).sectionsOffset(13).bytes(), badInput},
        {"sectionsOffset beyond the block",
         DocumentBuilder(plainDocument()).sectionsOffset(0x7FFFFFF0u).bytes(), badInput},
        {"section of type 1", DocumentBuilder(plainDocument()).namedSection(u"Body", {}, 1).bytes(),
         badInput},
        {"second section of type 3",
         DocumentBuilder(plainDocument()).namedSection(u"A").namedSection(u"B", {1, 2}, 3).bytes(), badInput},
        {"sectionCount beyond the chunks", DocumentBuilder(plainDocument()).sectionCount(40).bytes(),
         badInput},
        {"section data length past the end", withU32(plain, doc::headerSize + 6 + 2 * 4, 0xFFFFFFF0u),
         badInput},
        {"fixed entry data length that wraps 32 bits",
         withU32(DocumentBuilder(plainDocument()).fixedEntry().bytes(), doc::headerSize + 22, 0xFFFFFFDCu),
         badInput},
        {"table header cut off", truncated(plain, builder.styleTableOffset() + 20), badInput},
        {"styleCount beyond the records", DocumentBuilder(plainDocument()).styleCount(5).bytes(), badInput},
        {"last record cut off", truncated(plain, plain.size() - 1), badInput},
        {"first record past the end", withU16(plain, builder.styleTableOffset() + 36, 0xFFFF), badInput},
        {"recordSize that wraps", withU32(plain, firstRecord, 0xFFFFFFFFu), badInput},
        {"nameSize past the end", withU16(plain, firstRecord + rec::nameSize, 0xFFFF), badInput},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const MemoryExport result = exportToMemory(rows[i].document);
        EXPECT_EQ(result.code, rows[i].code) << "row " << i << ": " << rows[i].what;
        // On failure neither cell is written, not even with null or 0.
        EXPECT_EQ(result.handleOut, handleSentinel) << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(result.sizeOut, sizeSentinel) << "row " << i << ": " << rows[i].what;
        // GlobalSize may report more than was asked for, so the expected bytes are brought to the
        // length read back; `truncated` pads with zeros when that is longer.
        EXPECT_EQ(result.documentAfter, truncated(rows[i].document, result.documentAfter.size()))
            << "row " << i << ": document changed";
    }
}

TEST(Export, NullDocumentHandle) {
    HGLOBAL out = handleSentinel;
    DWORD size = sizeSentinel;
    EXPECT_EQ(api().exExport(nullptr, INVALID_HANDLE_VALUE, &out, nullptr, &size), badInput);
    EXPECT_EQ(api().exportText(nullptr, INVALID_HANDLE_VALUE, &out), badInput);
    EXPECT_EQ(out, handleSentinel);
    EXPECT_EQ(size, sizeSentinel);
}

// The document is opened before the output, the output before the style
// table is located.
TEST(Export, MemoryOutputNeedsAWritableCell) {
    const Bytes good = plainDocument().bytes();
    // Type 7 is refused only after the output is opened, so a null cell is reported first. Version
    // 1 is refused on opening the document, so there the null cell is not reached.
    const Bytes badSection = DocumentBuilder(plainDocument()).namedSection(u"X", {}, 7).bytes();
    const Bytes badVersion = DocumentBuilder(plainDocument()).version(1).bytes();
    const struct {
        const char* what;
        const Bytes* document;
        void* cell;
        int code;
    } rows[] = {
        {"null cell", &good, nullptr, outputFailed},
        {"no-access cell", &good, noAccessPage(), outputFailed},
        {"read-only cell", &good, readOnlyPage(), outputFailed},
        {"null cell, bad section", &badSection, nullptr, outputFailed},
        {"null cell, bad version", &badVersion, nullptr, badInput},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        GlobalBlock block(*rows[i].document);
        DWORD size = sizeSentinel;
        EXPECT_EQ(api().exExport(block.handle(), INVALID_HANDLE_VALUE, static_cast<HGLOBAL*>(rows[i].cell),
                                 nullptr, &size),
                  rows[i].code)
            << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(size, sizeSentinel) << "row " << i;
    }
    EXPECT_EQ(readU32(static_cast<const std::uint8_t*>(readOnlyPage()), 0), 56u);
}

// --- VN_Ex_Export: delivery of empty text ---------------------------------

TEST(Export, EmptyTextInMemory) {
    // Each of these documents is accepted and yields no CSS. Both 900 and 1100 count as supported,
    // so the range includes its ends.
    const struct {
        const char* what;
        Bytes document;
    } rows[] = {
        {"minimal stream, no styles", DocumentBuilder().namedSection(u"Body").bytes()},
        {"styles without output", plainDocument().bytes()},
        {"chunk length 48 with styleCount 2", DocumentBuilder(plainDocument()).chunkLength(48).bytes()},
        {"styleCount 0", DocumentBuilder(plainDocument()).styleCount(0).bytes()},
        {"fixed entries", DocumentBuilder(plainDocument()).fixedEntry(Bytes(10, 1)).fixedEntry().bytes()},
        {"version 900", DocumentBuilder(plainDocument()).version(900).bytes()},
        {"version 1100", DocumentBuilder(plainDocument()).version(1100).bytes()},
        {"areas before the records", DocumentBuilder(plainDocument()).tableHeader(40, 6, 3).bytes()},
        {"default style in capitals", DocumentBuilder()
                                          .style(StyleRecordBuilder(u"[NORMAL]"))
                                          .style(StyleRecordBuilder(u"[normal]", styleKind::character))
                                          .bytes()},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const MemoryExport result = exportToMemory(rows[i].document);
        ASSERT_EQ(result.code, ok) << "row " << i << ": " << rows[i].what;
        // The size leaves out the closing zero, so it is 0 although a block of one byte is
        // returned.
        EXPECT_EQ(result.sizeOut, 0u) << "row " << i;
        // Null and the sentinel are both ruled out before the handle is used, since GlobalBlock
        // takes the block over and frees it.
        ASSERT_NE(result.handleOut, handleSentinel) << "row " << i;
        ASSERT_NE(result.handleOut, nullptr) << "row " << i;
        GlobalBlock text(result.handleOut);
        EXPECT_EQ(text.contents(), Bytes{0}) << "row " << i << ": the block holds exactly one zero byte";
        EXPECT_EQ(result.documentAfter, rows[i].document) << "row " << i << ": document changed";
    }
}

TEST(Export, OptionalSizeAndHostInfo) {
    const Bytes document = plainDocument().bytes();
    // One block serves all rows, so the document must remain usable after an earlier export.
    GlobalBlock block(document);
    Bytes hostInfo(450, 0x11);
    // A size cell that is null or cannot be written does not fail the export; the size is just not
    // delivered. This differs from the handle cell, which is required in memory mode.
    const struct {
        const char* what;
        void* hostInfo;
        DWORD* sizeOut;
    } rows[] = {
        {"no size", nullptr, nullptr},
        {"read-only size", nullptr, static_cast<DWORD*>(readOnlyPage())},
        {"no-access size", nullptr, static_cast<DWORD*>(noAccessPage())},
        {"host info", hostInfo.data(), nullptr},
        {"unreadable host info", noAccessPage(), nullptr},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        HGLOBAL out = handleSentinel;
        EXPECT_EQ(
            api().exExport(block.handle(), INVALID_HANDLE_VALUE, &out, rows[i].hostInfo, rows[i].sizeOut), ok)
            << "row " << i << ": " << rows[i].what;
        ASSERT_NE(out, handleSentinel) << "row " << i;
        GlobalBlock text(out);
        EXPECT_EQ(text.contents(), Bytes{0}) << "row " << i;
    }
    EXPECT_EQ(hostInfo, Bytes(450, 0x11));
    EXPECT_EQ(readU32(static_cast<const std::uint8_t*>(readOnlyPage()), 0), 56u);
}

TEST(Export, ShortEntryMatchesTheLongOne) {
    const Bytes documents[] = {plainDocument().bytes(),
                               DocumentBuilder(plainDocument()).version(1101).bytes(),
                               DocumentBuilder(plainDocument()).sectionsOffset(2).bytes()};
    for (std::size_t i = 0; i < std::size(documents); ++i) {
        GlobalBlock block(documents[i]);
        HGLOBAL longOut = handleSentinel, shortOut = handleSentinel;
        const int longCode = api().exExport(block.handle(), INVALID_HANDLE_VALUE, &longOut, nullptr, nullptr);
        const int shortCode = api().exportText(block.handle(), INVALID_HANDLE_VALUE, &shortOut);
        EXPECT_EQ(shortCode, longCode) << "row " << i;
        // Either both entries wrote a handle or neither did; the handles themselves need not
        // match.
        EXPECT_EQ(shortOut == handleSentinel, longOut == handleSentinel) << "row " << i;
        if (longOut != handleSentinel) {
            GlobalBlock a(longOut), b(shortOut);
            EXPECT_EQ(a.contents(), b.contents()) << "row " << i;
        }
    }
    GlobalBlock block(documents[0]);
    EXPECT_EQ(api().exportText(block.handle(), INVALID_HANDLE_VALUE, nullptr), outputFailed);
}

TEST(Export, EmptyTextToAFileTruncatesAtThePosition) {
    const Bytes good = plainDocument().bytes();
    const Bytes badSection = DocumentBuilder(plainDocument()).namedSection(u"X", {}, 0).bytes();
    const Bytes badVersion = DocumentBuilder(plainDocument()).version(1200).bytes();
    // The file is cut at its current position before the style table is located. A document with a
    // bad section therefore still costs the text behind the position, while a version that is too
    // new is refused earlier and leaves the file whole.
    const struct {
        const char* what;
        const Bytes* document;
        int code;
        std::string contentsAfter;
    } rows[] = {
        {"good document", &good, ok, "previous"},
        {"bad section: truncated, then refused", &badSection, badInput, "previous"},
        {"bad version: refused before the output is touched", &badVersion, newerFormat, "previous text"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        TempFile file;
        file.write("previous text");
        // Position 8 lies just behind "previous", so truncation there drops " text" and the empty
        // export adds nothing.
        file.seek(8);
        GlobalBlock block(*rows[i].document);
        HGLOBAL out = handleSentinel;
        DWORD size = sizeSentinel;
        EXPECT_EQ(api().exExport(block.handle(), file.handle(), &out, nullptr, &size), rows[i].code)
            << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(file.contents(), rows[i].contentsAfter) << "row " << i;
        EXPECT_EQ(file.position(), 8) << "row " << i << ": the filter never seeks";
        EXPECT_EQ(out, handleSentinel) << "row " << i << ": file mode leaves the handle cell alone";
        // The size is stored on success only, here 0 because no text was written.
        EXPECT_EQ(size, rows[i].code == ok ? 0u : sizeSentinel) << "row " << i;
    }
}

TEST(Export, FileThatCannotBeTruncated) {
    TempFile file;
    file.write("kept");
    GlobalBlock block(plainDocument().bytes());
    DWORD size = sizeSentinel;
    // Truncation needs write access, so opening the output fails and the file and the size cell
    // stay as they were.
    EXPECT_EQ(api().exExport(block.handle(), file.readOnlyHandle(), nullptr, nullptr, &size), outputFailed);
    EXPECT_EQ(file.contents(), "kept");
    EXPECT_EQ(size, sizeSentinel);
}

TEST(Export, CursorIsRestoredOnEveryPath) {
    if (arrowCursor() == nullptr) GTEST_SKIP() << "no cursor on this platform";
    const Bytes documents[] = {plainDocument().bytes(), DocumentBuilder(plainDocument()).version(5).bytes()};
    for (std::size_t i = 0; i < std::size(documents); ++i) {
        // Set again for each row, so a cursor left behind by one call cannot affect the next
        // check.
        setCursor(arrowCursor());
        GlobalBlock block(documents[i]);
        HGLOBAL out = nullptr;
        const int code = api().exExport(block.handle(), INVALID_HANDLE_VALUE, &out, nullptr, nullptr);
        EXPECT_EQ(currentCursor(), arrowCursor()) << "row " << i << ": code " << code;
        // `out` starts as null instead of the sentinel, so only a block that was really returned
        // is freed.
        if (out != nullptr) GlobalFree(out);
    }
    HGLOBAL cell = nullptr;
    setCursor(arrowCursor());
    api().exImport(0, 0, "p{}", &cell, 0, 0);
    EXPECT_EQ(currentCursor(), arrowCursor()) << "import";
}

}  // namespace
}  // namespace cssfilter::test
