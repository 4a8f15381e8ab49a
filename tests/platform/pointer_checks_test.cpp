#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace cssfilter {
namespace {

// Three adjacent pages: read-write, read-only, no access.
class PointerChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        base = static_cast<char*>(mapped);
        std::memset(base, 'w', page);
        std::memset(base + page, 'r', page);
        ASSERT_EQ(mprotect(base + page, page, PROT_READ), 0);
        ASSERT_EQ(mprotect(base + 2 * page, page, PROT_NONE), 0);
    }
    void TearDown() override {
        if (base != nullptr) munmap(base, 3 * page);
    }

    std::size_t page = 0;
    char* base = nullptr;
};

TEST_F(PointerChecks, ReadAndWriteAnswersFollowPagePermissions) {
    struct Case {
        const char* what;
        std::size_t offset;  // in bytes from the start of the mapping
        std::size_t length;
        bool badRead;
        bool badWrite;
    };
    const std::size_t p = page;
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
        {"length 0 on no-access page", 2 * p, 0, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        char* at = base + c.offset;
        EXPECT_EQ(IsBadReadPtr(at, c.length) != FALSE, c.badRead) << "row " << i << " " << c.what;
        EXPECT_EQ(IsBadWritePtr(at, c.length) != FALSE, c.badWrite) << "row " << i << " " << c.what;
    }
}

TEST_F(PointerChecks, WriteProbeLeavesMemoryUnchanged) {
    ASSERT_FALSE(IsBadWritePtr(base, page));
    ASSERT_TRUE(IsBadWritePtr(base, 2 * page));
    for (std::size_t i = 0; i < 2 * page; ++i) {
        ASSERT_EQ(base[i], i < page ? 'w' : 'r') << "byte " << i;
    }
}

TEST(PointerChecksPlain, NullAndWrappingRangesAreBad) {
    int local = 0;
    const UINT_PTR lengths[] = {0, 1, 4, 1 << 20};
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        EXPECT_TRUE(IsBadReadPtr(nullptr, lengths[i])) << "row " << i;
        EXPECT_TRUE(IsBadWritePtr(nullptr, lengths[i])) << "row " << i;
        EXPECT_TRUE(IsBadStringPtrA(nullptr, lengths[i])) << "row " << i;
    }
    EXPECT_FALSE(IsBadReadPtr(&local, sizeof local));
    EXPECT_FALSE(IsBadWritePtr(&local, sizeof local));
    EXPECT_TRUE(IsBadReadPtr(&local, UINTPTR_MAX));
    EXPECT_TRUE(IsBadWritePtr(&local, UINTPTR_MAX));
    // A string literal lives in read-only memory.
    static const char literal[] = "constant";
    EXPECT_FALSE(IsBadReadPtr(literal, sizeof literal));
    EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(literal), sizeof literal));
}

TEST_F(PointerChecks, StringCheckReadsUpToTheNulOrTheLimit) {
    char* readOnly = base + page;
    char* lastReadOnly = base + 2 * page - 1;
    ASSERT_EQ(mprotect(readOnly, page, PROT_READ | PROT_WRITE), 0);
    std::memcpy(readOnly, "abc", 4);
    *lastReadOnly = 0;  // a string that ends on the last readable byte
    ASSERT_EQ(mprotect(readOnly, page, PROT_READ), 0);
    struct Case {
        const char* what;
        const char* text;
        UINT_PTR maxChars;
        bool bad;
    };
    const Case cases[] = {
        {"short string", readOnly, 100, false},
        {"limit before the NUL", readOnly, 2, false},
        {"NUL on the last readable byte", lastReadOnly - 10, UINTPTR_MAX, false},
        {"NUL found on the next page", base, UINTPTR_MAX, false},
        {"limit 0 on the no-access page", base + 2 * page, 0, false},
        {"starts on the no-access page", base + 2 * page, 1, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(IsBadStringPtrA(cases[i].text, cases[i].maxChars) != FALSE, cases[i].bad)
            << "row " << i << " " << cases[i].what;
    }
    // Without a NUL anywhere, the check must reach the no-access page.
    ASSERT_EQ(mprotect(readOnly, page, PROT_READ | PROT_WRITE), 0);
    std::memset(readOnly, 'x', page);
    std::memset(base, 'y', page);
    ASSERT_EQ(mprotect(readOnly, page, PROT_READ), 0);
    EXPECT_TRUE(IsBadStringPtrA(base + 7, UINTPTR_MAX));
    EXPECT_TRUE(IsBadStringPtrA(base + 7, 2 * page - 7 + 1));
    EXPECT_FALSE(IsBadStringPtrA(base + 7, 2 * page - 7));
}

}  // namespace
}  // namespace cssfilter
