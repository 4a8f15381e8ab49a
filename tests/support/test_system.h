// What tests need from the operating system beyond the filter's own calls:
// real files behind a HANDLE, the standard streams taken over, pages the
// pointer checks must refuse, and the current cursor. One implementation per
// platform, chosen by the build.
#pragma once

#include <memory>
#include <string>

#include "platform/win32.h"

namespace cssfilter::test {

// A temporary file opened for reading and writing; removed when destroyed.
class TempFile {
  public:
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    HANDLE handle() const;
    // Writes `text` at the current position, leaving the position after it.
    void write(const std::string& text);
    // Moves the current position (bytes from the start).
    void seek(long position);
    long position() const;
    // The whole file, read without moving the current position.
    std::string contents() const;
    // A second handle on the same file that can only read (writes and
    // truncation through it fail); closed with this object.
    HANDLE readOnlyHandle();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A handle whose writes are taken only in part (a pipe with a small buffer
// that does not block), or null where the platform offers none.
class ShortWriteTarget {
  public:
    ShortWriteTarget();
    ~ShortWriteTarget();
    ShortWriteTarget(const ShortWriteTarget&) = delete;
    ShortWriteTarget& operator=(const ShortWriteTarget&) = delete;
    HANDLE handle() const { return handle_; }
    // Bytes one write accepts at most.
    std::size_t capacity() const { return capacity_; }

  private:
    HANDLE handle_ = nullptr;
    std::size_t capacity_ = 0;
    int descriptors_[2] = {-1, -1};
};

// Takes over the process's standard output and standard error (descriptors
// 1 and 2, and so the C library's stdout and stderr, which are flushed at
// both ends) from construction until stop(), which puts both back and
// returns what each received. The destructor stops a capture still running.
class StandardStreamCapture {
  public:
    struct Captured {
        std::string output;
        std::string error;
    };

    StandardStreamCapture();
    ~StandardStreamCapture();
    StandardStreamCapture(const StandardStreamCapture&) = delete;
    StandardStreamCapture& operator=(const StandardStreamCapture&) = delete;
    Captured stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A page mapped without any access, and one mapped read-only whose first
// 4 bytes hold 56 and the rest 0 (4096 bytes each, alive for the whole test
// program).
void* noAccessPage();
void* readOnlyPage();
// A read-write page (4096 bytes, alive for the whole test program) directly
// followed by a page mapped without any access: a text written at its end
// runs into memory that cannot be read.
void* pageBeforeNoAccess();

// A read-write page (4096 bytes, alive for the whole test program) at an
// address above 4 GiB, or null where the process has no such addresses: an
// argument cut to 32 bits misses it.
void* pageAboveFourGiB();

// The calling thread's cursor and a way to set it (null where no cursor exists).
HCURSOR currentCursor();
HCURSOR arrowCursor();
void setCursor(HCURSOR cursor);

}  // namespace cssfilter::test
