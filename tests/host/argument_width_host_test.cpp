// How wide each argument word and result cell of the exports is, checked on
// whatever machine runs the test: pointers, handles and the unused argument
// words are pointer-sized (on x86-64 all 64 bits must reach the filter), the
// result cells hold a whole handle, and the size count stays 32 bits.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host_library.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

constexpr int ok = 0, outputFailed = 5, badArguments = 9;
const HGLOBAL cellSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x3D3D));
const char* const css = "p { color: red }";

const FilterExports& api() {
    return filterExports();
}

Bytes italicDocument() {
    return DocumentBuilder()
        .style(StyleRecordBuilder(u"Emphasis", styleKind::character)
                   .charMask(charBit::italic)
                   .u8(rec::italic, 1))
        .bytes();
}

// The block behind `handle`, freed; empty for a null handle or the sentinel.
Bytes takeBlock(HGLOBAL handle) {
    if (handle == nullptr || handle == cellSentinel) return {};
    GlobalBlock block(handle);
    return block.contents();
}

// What an import through cells on the stack gives.
Bytes importedOrdinarily() {
    HGLOBAL styles = nullptr;
    EXPECT_EQ(api().exImport(0, 0, css, &styles, 0, 0), ok);
    return takeBlock(styles);
}

// What an export to memory through cells on the stack gives.
Bytes exportedOrdinarily(const GlobalBlock& document, DWORD& size) {
    HGLOBAL text = nullptr;
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, &size), ok);
    return takeBlock(text);
}

// The process heap of a 64-bit Wine lies below 4 GiB, so only memory placed
// above it shows a pointer that the filter cuts to 32 bits.
TEST(ArgumentWidths, PointersAboveFourGiBArriveWhole) {
    if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit process has no addresses above 4 GiB";
    auto* page = static_cast<unsigned char*>(pageAboveFourGiB());
    ASSERT_NE(page, nullptr) << "no page above 4 GiB";
    std::memset(page, 0, 4096);

    // Import: the text and the cell up there, the unused words all ones.
    char* text = reinterpret_cast<char*>(page);
    std::memcpy(text, css, std::strlen(css) + 1);
    auto* styles = reinterpret_cast<HGLOBAL*>(page + 1024);
    *styles = cellSentinel;
    const UINT_PTR ones = ~UINT_PTR{0};
    EXPECT_EQ(api().exImport(ones, ones, text, styles, ones, ones), ok);
    const Bytes imported = takeBlock(*styles);
    EXPECT_FALSE(imported.empty());
    EXPECT_EQ(imported, importedOrdinarily());

    // Export: the handle cell, the size and the host information up there.
    GlobalBlock document(italicDocument());
    DWORD expectedSize = 0;
    const Bytes expectedText = exportedOrdinarily(document, expectedSize);
    ASSERT_GT(expectedSize, 0u);
    auto* out = reinterpret_cast<HGLOBAL*>(page + 1032);
    auto* size = reinterpret_cast<DWORD*>(page + 1040);
    *out = cellSentinel;
    *size = 0;
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, out, page + 2048, size), ok);
    EXPECT_EQ(takeBlock(*out), expectedText);
    EXPECT_EQ(*size, expectedSize);
    *out = cellSentinel;
    EXPECT_EQ(api().exportText(document.handle(), INVALID_HANDLE_VALUE, out), ok);
    EXPECT_EQ(takeBlock(*out), expectedText);

    // GetFilterInfo: the record up there.
    unsigned char* info = page + 3072;
    writeU32(info, 0, 56);
    api().getFilterInfo(info);
    EXPECT_EQ(readU32(info, 0), 56u);
    EXPECT_EQ(readU32(info, 4), 900u);
    EXPECT_EQ(readU32(info, 8), 1100u);
    EXPECT_EQ(readU16(info, 22), 15u);
}

// Cells that end where readable memory ends: a whole handle is accepted and
// receives it; 4 bytes fewer is refused (on x86-64 half a handle; on i686
// nothing readable at all). A 32-bit size there is written.
TEST(ArgumentWidths, ResultCellsHoldAHandleAndTheSizeIs32Bits) {
    unsigned char* end = static_cast<unsigned char*>(pageBeforeNoAccess()) + 4096;
    auto* whole = reinterpret_cast<HGLOBAL*>(end - sizeof(HGLOBAL));
    auto* short4 = reinterpret_cast<HGLOBAL*>(end - sizeof(HGLOBAL) + 4);

    *whole = cellSentinel;
    EXPECT_EQ(api().exImport(0, 0, css, whole, 0, 0), ok);
    EXPECT_EQ(takeBlock(*whole), importedOrdinarily());
    EXPECT_EQ(api().exImport(0, 0, css, short4, 0, 0), badArguments);

    GlobalBlock document(italicDocument());
    DWORD expectedSize = 0;
    const Bytes expectedText = exportedOrdinarily(document, expectedSize);
    *whole = cellSentinel;
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, whole, nullptr, nullptr), ok);
    EXPECT_EQ(takeBlock(*whole), expectedText);
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, short4, nullptr, nullptr),
              outputFailed);

    // The size: 4 bytes before the end receive it, 2 bytes are left alone
    // (an unwritable size counts as absent).
    HGLOBAL text = nullptr;
    auto* size = reinterpret_cast<DWORD*>(end - 4);
    *size = 0;
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr, size), ok);
    EXPECT_EQ(takeBlock(text), expectedText);
    EXPECT_EQ(*size, expectedSize);
    end[-2] = 0x77;
    end[-1] = 0x77;
    text = nullptr;
    EXPECT_EQ(api().exExport(document.handle(), INVALID_HANDLE_VALUE, &text, nullptr,
                             reinterpret_cast<DWORD*>(end - 2)),
              ok);
    EXPECT_EQ(takeBlock(text), expectedText);
    EXPECT_EQ(end[-2], 0x77);
    EXPECT_EQ(end[-1], 0x77);
}

}  // namespace
}  // namespace cssfilter::test
