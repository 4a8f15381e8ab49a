// Windows only: the pointer checks refuse a guard page and leave it guarded,
// since they never touch what they check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/guard_pages_win32.h"

namespace cssfilter::test {
namespace {

// Counts the guard page violations of its lifetime and lets the touching
// instruction go on (the page is no longer guarded then).
class GuardHits {
  public:
    GuardHits() : handler_(AddVectoredExceptionHandler(1, &GuardHits::handle)) { hits() = 0; }
    ~GuardHits() { RemoveVectoredExceptionHandler(handler_); }
    GuardHits(const GuardHits&) = delete;
    GuardHits& operator=(const GuardHits&) = delete;
    long count() const { return hits(); }

  private:
    static volatile long& hits() {
        static volatile long count = 0;
        return count;
    }
    static LONG CALLBACK handle(EXCEPTION_POINTERS* exception) {
        if (exception->ExceptionRecord->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION)
            return EXCEPTION_CONTINUE_SEARCH;
        hits() = hits() + 1;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    void* handler_;
};

TEST(PointerChecks, GuardPageIsBadAndStaysGuarded) {
    GuardedPages pages;
    const std::size_t p = pages.pageSize();
    std::memset(pages.readable(), 'x', p);  // a text without a NUL before the guard page
    ASSERT_TRUE(pages.guarded());
    const struct {
        const char* what;
        bool bad;
    } rows[] = {
        {"read, a byte", platform::isBadReadRange(pages.guard(), 1)},
        {"read, the whole page", platform::isBadReadRange(pages.guard(), p)},
        {"read, into the page", platform::isBadReadRange(pages.readable() + p - 1, 2)},
        {"write, a byte", platform::isBadWriteRange(pages.guard(), 1)},
        {"write, into the page", platform::isBadWriteRange(pages.readable(), p + 1)},
        {"text on the page", platform::isBadText(pages.guard(), 1)},
        {"text running into the page", platform::isBadText(pages.readable(), UINTPTR_MAX)},
        {"text limited to the page before", !platform::isBadText(pages.readable(), p)},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_TRUE(rows[i].bad) << "row " << i << " " << rows[i].what;
    EXPECT_TRUE(pages.guarded()) << "a check touched the guard page";
    // Ranges that end before the guard page stay good.
    EXPECT_FALSE(platform::isBadReadRange(pages.readable(), p));
    EXPECT_FALSE(platform::isBadWriteRange(pages.readable(), p));

    // What the checks avoid: the first touch of the page raises
    // STATUS_GUARD_PAGE_VIOLATION and turns the guard off, the next finds
    // none. (The system's IsBadReadPtr touches it so; under Wine the
    // violation even goes unhandled and ends the process.)
    GuardHits hits;
    volatile const char* touch = pages.guard();
    EXPECT_EQ(touch[0], 0);
    EXPECT_EQ(hits.count(), 1);
    EXPECT_FALSE(pages.guarded());
    EXPECT_EQ(touch[1], 0);
    EXPECT_EQ(hits.count(), 1);
}

}  // namespace
}  // namespace cssfilter::test
