#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win32.h"

namespace cssfilter {
namespace {

// A temporary file, removed at the end of the test.
struct TempFile {
    std::string path;
    int fd = -1;
    TempFile() {
        char name[] = "/tmp/cssfilter_platform_XXXXXX";
        fd = mkstemp(name);
        path = name;
    }
    ~TempFile() {
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    std::string contents() const {
        std::string text;
        int reader = open(path.c_str(), O_RDONLY);
        char piece[256];
        for (ssize_t got; (got = read(reader, piece, sizeof piece)) > 0;) text.append(piece, got);
        close(reader);
        return text;
    }
};

TEST(FileOutput, WritesAndTruncatesAtTheCurrentPosition) {
    struct Case {
        const char* initial;
        off_t position;
        const char* data;
        const char* afterWrite;
        const char* afterTruncate;
    };
    const Case cases[] = {
        {"hello world", 5, "XY", "helloXYorld", "helloXY"},       {"hello world", 0, "", "hello world", ""},
        {"hello", 5, " there", "hello there", "hello there"},     {"abc", 3, "", "abc", "abc"},
        {"hello world", 11, "!", "hello world!", "hello world!"}, {"", 0, "text", "text", "text"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TempFile file;
        ASSERT_GE(file.fd, 0);
        std::string initial = c.initial;
        ASSERT_EQ(write(file.fd, initial.data(), initial.size()), static_cast<ssize_t>(initial.size()));
        ASSERT_EQ(lseek(file.fd, c.position, SEEK_SET), c.position);
        HANDLE handle = fileHandleFromDescriptor(file.fd);
        std::string data = c.data;
        DWORD written = 12345;
        EXPECT_TRUE(WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr))
            << "row " << i;
        EXPECT_EQ(written, data.size()) << "row " << i;
        EXPECT_EQ(file.contents(), c.afterWrite) << "row " << i;
        EXPECT_TRUE(SetEndOfFile(handle)) << "row " << i;
        EXPECT_EQ(file.contents(), c.afterTruncate) << "row " << i;
        // Truncation leaves the position where it was.
        EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), c.position + static_cast<off_t>(data.size())) << "row " << i;
    }
}

TEST(FileOutput, BadHandlesFail) {
    TempFile file;
    ASSERT_GE(file.fd, 0);
    int readOnly = open(file.path.c_str(), O_RDONLY);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int closed = dup(file.fd);
    close(closed);
    struct Case {
        const char* what;
        HANDLE handle;
        bool writes;
        bool truncates;
    };
    const Case cases[] = {
        {"invalid handle value", INVALID_HANDLE_VALUE, false, false},
        {"closed descriptor", fileHandleFromDescriptor(closed), false, false},
        {"read-only descriptor", fileHandleFromDescriptor(readOnly), false, false},
        {"pipe: writes, has no end to set", fileHandleFromDescriptor(pipeEnds[1]), true, false},
        {"negative value", reinterpret_cast<HANDLE>(INT_PTR{-7}), false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        DWORD written = 99;
        EXPECT_EQ(WriteFile(cases[i].handle, "ab", 2, &written, nullptr) != FALSE, cases[i].writes)
            << "row " << i << " " << cases[i].what;
        EXPECT_EQ(written, cases[i].writes ? 2u : 0u) << "row " << i << " " << cases[i].what;
        EXPECT_EQ(SetEndOfFile(cases[i].handle) != FALSE, cases[i].truncates)
            << "row " << i << " " << cases[i].what;
    }
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(fileHandleFromDescriptor(file.fd), nullptr, 3, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(file.contents(), "");
    close(readOnly);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace
}  // namespace cssfilter
