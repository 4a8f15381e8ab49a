#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform_side.h"

namespace cssfilter::test {
namespace {

TEST(PointerChecks, ReadAndWriteAnswersFollowPageAccess) {
    ProbePages pages;
    std::memset(pages.base(), 'w', pages.pageSize());
    struct Case {
        const char* what;
        std::size_t offset;  // in bytes from the first page
        std::size_t length;
        bool badRead;
        bool badWrite;
    };
    const std::size_t p = pages.pageSize();
    const Case cases[] = {
        {"read-write byte", 0, 1, false, false},
        {"whole read-write page", 0, p, false, false},
        {"read-only byte", p + 10, 1, false, true},
        {"whole read-only page", p, p, false, true},
        {"no-access byte", 2 * p + 5, 1, true, true},
        {"read-write into read-only", p - 1, 2, false, true},
        {"read-write and read-only pages", 0, 2 * p, false, true},
        {"read-only into no-access", 2 * p - 1, 2, true, true},
        {"all three pages", 0, 3 * p, true, true},
        {"ends on the last read-only byte", 10, 2 * p - 10, false, true},
        {"length 0 on the no-access page", 2 * p, 0, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        char* at = pages.base() + c.offset;
        EXPECT_EQ(platform::isBadReadRange(at, c.length), c.badRead) << "row " << i << " " << c.what;
        EXPECT_EQ(platform::isBadWriteRange(at, c.length), c.badWrite) << "row " << i << " " << c.what;
    }
    // The write probe leaves the bytes it touched as they were.
    for (std::size_t i = 0; i < p; ++i) ASSERT_EQ(pages.base()[i], 'w') << "byte " << i;
}

// Ranges of hundreds of pages, whose pages a check may ask about in groups:
// the no-access page at the end of a group, at the start of the next one,
// and well past the first group.
TEST(PointerChecks, LongRangesFindTheOneBadPage) {
    for (const std::size_t readWritePages : {254u, 255u, 256u, 600u}) {
        ProbePages pages(readWritePages);
        const std::size_t p = pages.pageSize();
        const std::size_t readable = (readWritePages + 1) * p;  // read-write pages and the read-only one
        char* base = pages.base();
        EXPECT_FALSE(platform::isBadReadRange(base, readable)) << readWritePages << " pages";
        EXPECT_FALSE(platform::isBadReadRange(base + 7, readable - 7))
            << readWritePages << " pages, unaligned";
        EXPECT_TRUE(platform::isBadReadRange(base, readable + 1)) << readWritePages << " pages";
        EXPECT_TRUE(platform::isBadReadRange(base + 7, readable)) << readWritePages << " pages, unaligned";
        EXPECT_FALSE(platform::isBadWriteRange(base, readWritePages * p)) << readWritePages << " pages";
        EXPECT_TRUE(platform::isBadWriteRange(base, readWritePages * p + 1)) << readWritePages << " pages";
    }
}

TEST(PointerChecks, NullLocalAndWrappingRanges) {
    int local = 0;
    static const char literal[] = "constant";  // read-only data
    struct Case {
        const char* what;
        const void* pointer;
        UINT_PTR length;
        Expected<bool> badRead;
        Expected<bool> badWrite;
    };
    const Case cases[] = {
        {"null, length 0", nullptr, 0, false, false},
        {"null, length 1", nullptr, 1, true, true},
        {"null, length 1 MiB", nullptr, 1 << 20, true, true},
        {"a local", &local, sizeof local, false, false},
        {"a range that wraps the address space", &local, UINTPTR_MAX, true, true},
        {"a string literal", literal, sizeof literal, false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(platform::isBadReadRange(c.pointer, c.length), c.badRead.here())
            << "row " << i << " " << c.what << c.badRead.note();
        EXPECT_EQ(platform::isBadWriteRange(const_cast<void*>(c.pointer), c.length), c.badWrite.here())
            << "row " << i << " " << c.what << c.badWrite.note();
    }
}

TEST(PointerChecks, StringCheckReadsUpToTheNulOrTheLimit) {
    ProbePages pages;
    const std::size_t p = pages.pageSize();
    char* readOnly = pages.base() + p;
    char* lastReadOnly = readOnly + p - 1;
    char* noAccess = readOnly + p;
    pages.protect(1, ProbePages::readWrite);
    std::memset(pages.base(), 'y', p);
    std::memset(readOnly, 'x', p);
    std::memcpy(readOnly, "abc", 4);
    *lastReadOnly = 0;  // a string that ends on the last readable byte
    pages.protect(1, ProbePages::readOnly);
    struct Case {
        const char* what;
        const char* text;
        UINT_PTR maxChars;
        bool bad;
    };
    const Case cases[] = {
        {"null, limit 0", nullptr, 0, true},
        {"null", nullptr, 100, true},
        {"short string", readOnly, 100, false},
        {"limit before the NUL", readOnly, 2, false},
        {"NUL on the last readable byte", lastReadOnly - 10, UINTPTR_MAX, false},
        {"NUL found on the next page", pages.base(), UINTPTR_MAX, false},
        {"limit 0 on the no-access page", noAccess, 0, false},
        {"starts on the no-access page", noAccess, 1, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(platform::isBadText(cases[i].text, cases[i].maxChars), cases[i].bad)
            << "row " << i << " " << cases[i].what;
    }
    // Without a NUL before the no-access page, the check must reach it.
    pages.protect(1, ProbePages::readWrite);
    std::memset(readOnly, 'x', p);
    pages.protect(1, ProbePages::readOnly);
    char* start = readOnly + 7;
    const UINT_PTR readable = p - 7;
    const struct {
        UINT_PTR maxChars;
        bool bad;
    } limits[] = {{UINTPTR_MAX, true}, {readable + 1, true}, {readable, false}};
    for (std::size_t i = 0; i < std::size(limits); ++i) {
        EXPECT_EQ(platform::isBadText(start, limits[i].maxChars), limits[i].bad) << "limit row " << i;
    }
}

}  // namespace
}  // namespace cssfilter::test
