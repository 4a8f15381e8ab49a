// File output on a descriptor wrapped in a HANDLE (fileHandleFromDescriptor).
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/win32.h"

namespace {

// The descriptor a handle wraps, or -1 for INVALID_HANDLE_VALUE and values
// that cannot be descriptors.
int descriptorOf(HANDLE file) {
    INT_PTR value = reinterpret_cast<INT_PTR>(file);
    return (value < 0 || value > INT_MAX) ? -1 : static_cast<int>(value);
}

}  // namespace

// One write at the descriptor's current position; *written gets what the
// kernel took, which may be less than asked (a short write is not retried).
// FALSE on error with *written 0. Overlapped output is not supported.
BOOL WINAPI WriteFile(HANDLE file, LPCVOID data, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written != nullptr) *written = 0;
    int fd = descriptorOf(file);
    if (fd < 0 || overlapped != nullptr || (data == nullptr && bytes > 0)) return FALSE;
    ssize_t put;
    do {
        put = write(fd, data, bytes);
    } while (put < 0 && errno == EINTR);
    if (put < 0) return FALSE;
    if (written != nullptr) *written = static_cast<DWORD>(put);
    return TRUE;
}

// Cuts (or extends) the file to its current position; FALSE for descriptors
// without a position (pipes) or that cannot be truncated.
BOOL WINAPI SetEndOfFile(HANDLE file) {
    int fd = descriptorOf(file);
    if (fd < 0) return FALSE;
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return FALSE;
    int result;
    do {
        result = ftruncate(fd, position);
    } while (result < 0 && errno == EINTR);
    return result == 0 ? TRUE : FALSE;
}
