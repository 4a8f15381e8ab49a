/*
 * Moves whole files and movable blocks between the system and byte vectors, turning each failure
 * into a short reason. The read and write functions return that reason as a string, empty on
 * success, and the OrReport pair prints it and returns a bool. Reasons come from errno, so it is
 * cleared before a call and read before another can change it.
 */
#include "host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cssfilter::tool {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string reasonFromErrno(int error, const char* otherwise) {
    switch (error) {
        case ENOENT:
            return "not found";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "is a directory";
        default:
            return std::string(otherwise) + " (" + std::strerror(error) + ")";
    }
}

std::string outputReasonFromErrno(int error) {
    return error == ENOENT ? "its folder does not exist" : reasonFromErrno(error, "cannot be created");
}

std::string outputPathProblem(const std::string& path) {
    std::error_code error;
    // With an error_code the query does not throw. A path that cannot be examined counts as no
    // directory here, and opening it then gives the reason.
    if (std::filesystem::is_directory(std::filesystem::path(path), error)) return "is a directory";
    return {};
}

std::string readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit) {
    bytes.clear();
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(path), error);
    if (status.type() == fs::file_type::not_found) return "not found";
    if (status.type() == fs::file_type::directory) return "is a directory";
    // Only a regular file has a size to trust in advance; this refuses a huge one unread. Pipes,
    // devices and files that grow meet the limit in the loop below.
    if (!error && status.type() == fs::file_type::regular) {
        const std::uintmax_t size = fs::file_size(fs::path(path), error);
        if (!error && size > limit) {
            return "too large (" + std::to_string(size) + " bytes; at most " + std::to_string(limit) +
                   " are read)";
        }
    }
    errno = 0;
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return reasonFromErrno(errno, "cannot be opened");
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        // The room left, computed so that it cannot wrap. With a limit of 100000, the first chunk
        // of 65536 leaves 34464, and a second chunk larger than that is refused before it is
        // stored.
        if (got > limit - std::min(limit, bytes.size())) {
            bytes.clear();
            return "too large (more than " + std::to_string(limit) + " bytes)";
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short count means the end or an error; ferror below tells which.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        const int readError = errno;
        bytes.clear();
        return reasonFromErrno(readError, "cannot be read");
    }
    return {};
}

std::string writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::string problem = outputPathProblem(path);
    if (!problem.empty()) return problem;
    errno = 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return outputReasonFromErrno(errno);
    }
    errno = 0;
    const bool written = std::fwrite(bytes, 1, size, file.get()) == size;
    const int writeError = errno;
    // Buffered bytes may reach the disk only now, so a full disk can show here first. release()
    // keeps the deleter from closing the file twice.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        return reasonFromErrno(writeError != 0 ? writeError : errno, "cannot be written");
    return {};
}

bool readFileOrReport(const std::string& path, std::vector<char>& bytes, std::size_t limit) {
    const std::string problem = readWholeFile(path, bytes, limit);
    if (problem.empty()) return true;
    std::fprintf(stderr, "cssfilter: %s: %s\n", path.c_str(), problem.c_str());
    return false;
}

bool writeFileOrReport(const std::string& path, const void* bytes, std::size_t size) {
    const std::string problem = writeWholeFile(path, bytes, size);
    if (problem.empty()) return true;
    std::fprintf(stderr, "cssfilter: %s: %s\n", path.c_str(), problem.c_str());
    return false;
}

MovableBlock MovableBlock::copyOf(const std::vector<char>& bytes) {
    // A movable block of zero bytes would have no memory to lock, so empty input gets one byte,
    // zeroed by the flag.
    MovableBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size()));
    if (block.handle_ != nullptr && !bytes.empty()) {
        std::memcpy(GlobalLock(block.handle_), bytes.data(), bytes.size());
        GlobalUnlock(block.handle_);
    }
    return block;
}

std::vector<char> MovableBlock::contents() const {
    std::vector<char> bytes;
    if (handle_ == nullptr) return bytes;
    // GlobalSize may exceed the size asked for, so the copy can end in extra bytes.
    bytes.resize(GlobalSize(handle_));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(handle_), bytes.size());
        GlobalUnlock(handle_);
    }
    return bytes;
}

}  // namespace cssfilter::tool
