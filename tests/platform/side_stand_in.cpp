// Stand-in side of platform_side.h: pages from mmap, descriptors as handles.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "platform_side.h"

namespace cssfilter::test {

Side thisSide() {
    return Side::standIn;
}

namespace {
int protection(ProbePages::Access access) {
    switch (access) {
        case ProbePages::readWrite:
            return PROT_READ | PROT_WRITE;
        case ProbePages::readOnly:
            return PROT_READ;
        case ProbePages::noAccess:
            break;
    }
    return PROT_NONE;
}

// Relies on a handle's value being the descriptor number; otherwise ~Pipe would close the wrong
// descriptors.
int descriptorOf(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(handle));
}
}  // namespace

ProbePages::ProbePages(std::size_t readWritePages)
    : pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))), pages_(readWritePages + 2) {
    void* mapped =
        mmap(nullptr, pages_ * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) std::abort();
    base_ = static_cast<char*>(mapped);
    protect(readWritePages, readOnly);
    protect(readWritePages + 1, noAccess);
}

ProbePages::~ProbePages() {
    munmap(base_, pages_ * pageSize_);
}

void ProbePages::protect(std::size_t index, Access access) {
    if (mprotect(base_ + index * pageSize_, pageSize_, protection(access)) != 0) std::abort();
}

Pipe::Pipe() {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    read_ = fileHandleFromDescriptor(ends[0]);
    write_ = fileHandleFromDescriptor(ends[1]);
}

Pipe::~Pipe() {
    close(descriptorOf(read_));
    close(descriptorOf(write_));
}

HANDLE closedFileHandle() {
    const int fd = open("/dev/null", O_WRONLY);
    if (fd < 0) std::abort();
    // The system may give this number to the next descriptor opened, so the handle stays invalid
    // only until then.
    close(fd);
    return fileHandleFromDescriptor(fd);
}

}  // namespace cssfilter::test
