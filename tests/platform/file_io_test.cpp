/*
 * Checks WriteFile and SetEndOfFile on temporary files, on a pipe and on handles that must be
 * refused. A write goes to the current position and moves it forward, and the truncation that
 * follows cuts the file at that new position, so the order of the two calls matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform_side.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

TEST(FileOutput, WritesAndTruncatesAtTheCurrentPosition) {
    struct Case {
        const char* initial;
        long position;
        const char* data;
        const char* afterWrite;
        const char* afterTruncate;
    };
    // In the first row, writing "XY" at 5 replaces two bytes and moves the position to 7, so
    // truncation keeps "helloXY". Writing nothing at 0 changes nothing, but truncation then
    // empties the file. Writes at the end extend it.
    const Case cases[] = {
        {"hello world", 5, "XY", "helloXYorld", "helloXY"},       {"hello world", 0, "", "hello world", ""},
        {"hello", 5, " there", "hello there", "hello there"},     {"abc", 3, "", "abc", "abc"},
        {"hello world", 11, "!", "hello world!", "hello world!"}, {"", 0, "text", "text", "text"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TempFile file;
        file.write(c.initial);
        file.seek(c.position);
        const std::string data = c.data;
        // The odd starting value shows that the count is set even when no bytes are written.
        DWORD written = 12345;
        EXPECT_TRUE(WriteFile(file.handle(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr))
            << "row " << i;
        EXPECT_EQ(written, data.size()) << "row " << i;
        EXPECT_EQ(file.contents(), c.afterWrite) << "row " << i;
        EXPECT_TRUE(SetEndOfFile(file.handle())) << "row " << i;
        EXPECT_EQ(file.contents(), c.afterTruncate) << "row " << i;
        // Truncation leaves the position where it was.
        EXPECT_EQ(file.position(), c.position + static_cast<long>(data.size())) << "row " << i;
    }
}

TEST(FileOutput, BadHandlesFail) {
    TempFile file;
    Pipe pipe;
    struct Case {
        const char* what;
        HANDLE handle;
        bool writes;
        bool truncates;
    };
    // The pipe row shows that a handle can accept data and still have no end to set.
    const Case cases[] = {
        {"invalid handle value", INVALID_HANDLE_VALUE, false, false},
        {"closed handle", closedFileHandle(), false, false},
        {"read-only handle", file.readOnlyHandle(), false, false},
        {"pipe: writes, has no end to set", pipe.writeEnd(), true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        DWORD written = 99;
        EXPECT_EQ(WriteFile(cases[i].handle, "ab", 2, &written, nullptr) != FALSE, cases[i].writes)
            << "row " << i << " " << cases[i].what;
        // A failed write must reset the count to 0 and not leave the 99.
        EXPECT_EQ(written, cases[i].writes ? 2u : 0u) << "row " << i << " " << cases[i].what;
        EXPECT_EQ(SetEndOfFile(cases[i].handle) != FALSE, cases[i].truncates)
            << "row " << i << " " << cases[i].what;
    }
    // Data that cannot be read is refused, and nothing reaches the file.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file.handle(), nullptr, 3, &written, nullptr));
    EXPECT_EQ(written, 0u);
    // The read-only row used this same file, so empty contents also show that its refused write
    // left nothing behind.
    EXPECT_EQ(file.contents(), "");
}

}  // namespace
}  // namespace cssfilter::test
