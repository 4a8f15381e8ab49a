// What the commands share: reading and writing whole files with a reason for
// every failure, and movable blocks that the tool hands to the filter or
// receives from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace cssfilter::tool {

// The largest input file a command reads: far beyond any style sheet or host
// document, and small enough to copy into a movable block on a 32-bit host.
constexpr std::size_t kInputLimit = 256u << 20;

// Reads the whole file at `path` into `bytes`. Returns the empty string, or
// why the file cannot be read ("not found", "is a directory", "permission
// denied", "too large ...", "cannot be read ..."); `bytes` is then empty.
// Never throws but std::bad_alloc.
std::string readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit = kInputLimit);
// Writes `bytes` as the whole file at `path` (created or truncated). Returns
// the empty string, or why it cannot be written.
std::string writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

// The same, telling standard error "cssfilter: PATH: REASON" on failure.
bool readFileOrReport(const std::string& path, std::vector<char>& bytes, std::size_t limit = kInputLimit);
bool writeFileOrReport(const std::string& path, const void* bytes, std::size_t size);

// Why fopen, open or a transfer failed, from errno: "not found",
// "permission denied", "is a directory", or `otherwise` with the system's text.
std::string reasonFromErrno(int error, const char* otherwise);
// The same for creating an output file: a missing folder is "its folder does
// not exist".
std::string outputReasonFromErrno(int error);
// Why `path` cannot be an output file before it is opened (a directory), or
// the empty string.
std::string outputPathProblem(const std::string& path);

// Makes standard output pass bytes unchanged (Windows: binary mode, so
// exported CSS keeps its line ends).
void useBinaryStandardOutput();

// A file opened for writing (created or truncated) as a HANDLE, for the
// export's file mode; closed when it goes out of scope.
class OutputHandle {
  public:
    // The file at `path`; INVALID_HANDLE_VALUE with `problem` set when it
    // cannot be created.
    static OutputHandle create(const std::string& path, std::string& problem);
    ~OutputHandle() { close(); }
    OutputHandle(const OutputHandle&) = delete;
    OutputHandle& operator=(const OutputHandle&) = delete;
    OutputHandle(OutputHandle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }

    HANDLE handle() const { return handle_; }
    // Closes the file; false when closing reports an error.
    bool close();

  private:
    explicit OutputHandle(HANDLE handle) : handle_(handle) {}
    HANDLE handle_;
};

// An owned movable block, freed when it goes out of scope.
class MovableBlock {
  public:
    explicit MovableBlock(HGLOBAL handle = nullptr) : handle_(handle) {}
    ~MovableBlock() {
        if (handle_ != nullptr) GlobalFree(handle_);
    }
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;
    MovableBlock(MovableBlock&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

    // A new block holding a copy of `bytes` (one zero byte when empty); an
    // empty MovableBlock when the allocation fails.
    static MovableBlock copyOf(const std::vector<char>& bytes);

    HGLOBAL handle() const { return handle_; }
    // The address a filter call writes a new handle through.
    HGLOBAL* receive() { return &handle_; }
    // A copy of the block's bytes (GlobalSize of them).
    std::vector<char> contents() const;

  private:
    HGLOBAL handle_;
};

}  // namespace cssfilter::tool
