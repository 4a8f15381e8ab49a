// Windows only: every argument the filter checks, pointed at a guard page
// (as a host's stray pointer into a thread's stack can be), is refused or
// skipped with the result a no-access page gets, and the page is still
// guarded afterwards: the filter never touches memory to check it.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "host/host_library.h"
#include "inspect/document_builder.h"
#include "support/guard_pages_win32.h"

namespace cssfilter::test {
namespace {

constexpr int kOk = 0, kBadInput = 1, kOutputFailed = 5, kBadArguments = 9;

TEST(GuardPage, TextsEndingAtItAreBadInput) {
    // Unterminated texts whose last byte lies just before the guard page
    // (empty: the text starts on it), 8-bit, UTF-16 and UTF-8.
    const std::string_view texts[] = {{}, "p{", {"\xFF\xFEp\0", 4}, "\xEF\xBB\xBFp{"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        GuardedPages pages;
        char* text = pages.guard() - texts[i].size();
        std::memcpy(text, texts[i].data(), texts[i].size());
        HGLOBAL styles = nullptr;
        EXPECT_EQ(filterExports().exImport(0, 0, text, &styles, 0, 0), kBadInput) << "text " << i;
        EXPECT_EQ(styles, nullptr) << "text " << i;
        EXPECT_TRUE(pages.guarded()) << "text " << i << ": the guard page was touched";
    }
}

TEST(GuardPage, CellsAndRecordsOnItAreRefusedOrSkipped) {
    GlobalBlock document(
        DocumentBuilder().style(StyleRecordBuilder(u"Emphasis", styleKind::character)).bytes());
    const struct {
        const char* what;
        int (*call)(const FilterExports& api, char* guard, HGLOBAL document);
        int expected;
    } rows[] = {
        {"import, the result cell",
         [](const FilterExports& api, char* guard, HGLOBAL) {
             return static_cast<int>(
                 api.exImport(0, 0, "p { color: red }", reinterpret_cast<HGLOBAL*>(guard), 0, 0));
         },
         kBadArguments},
        {"export, the output handle cell",
         [](const FilterExports& api, char* guard, HGLOBAL doc) {
             return static_cast<int>(api.exExport(doc, INVALID_HANDLE_VALUE,
                                                  reinterpret_cast<HGLOBAL*>(guard), nullptr, nullptr));
         },
         kOutputFailed},
        {"export, the size (skipped)",
         [](const FilterExports& api, char* guard, HGLOBAL doc) {
             HGLOBAL out = nullptr;
             const int code =
                 api.exExport(doc, INVALID_HANDLE_VALUE, &out, nullptr, reinterpret_cast<DWORD*>(guard));
             GlobalBlock text(out);
             return code;
         },
         kOk},
        {"export, the host information (skipped)",
         [](const FilterExports& api, char* guard, HGLOBAL doc) {
             HGLOBAL out = nullptr;
             const int code = api.exExport(doc, INVALID_HANDLE_VALUE, &out, guard, nullptr);
             GlobalBlock text(out);
             return code;
         },
         kOk},
        {"filter information on the page (left alone)",
         [](const FilterExports& api, char* guard, HGLOBAL) {
             api.getFilterInfo(guard);
             return kOk;
         },
         kOk},
        {"filter information running into the page (left alone)",
         [](const FilterExports& api, char* guard, HGLOBAL) {
             char* record = guard - 8;  // cbSize, then the first bytes of minVersion
             const DWORD size = 56;
             std::memcpy(record, &size, sizeof size);
             std::memset(record + 4, 0x5A, 4);
             api.getFilterInfo(record);
             return record[4] == 0x5A && record[7] == 0x5A ? kOk : -1;
         },
         kOk},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        GuardedPages pages;
        EXPECT_EQ(rows[i].call(filterExports(), pages.guard(), document.handle()), rows[i].expected)
            << "row " << i << " " << rows[i].what;
        EXPECT_TRUE(pages.guarded()) << "row " << i << " " << rows[i].what << ": the guard page was touched";
    }
}

}  // namespace
}  // namespace cssfilter::test
