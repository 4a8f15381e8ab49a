// Linux side of test_system.h: files are descriptors wrapped in a HANDLE.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/test_system.h"

namespace cssfilter::test {

// Backs the test helpers with Linux calls. Temporary files and captured streams are descriptors,
// turned into a HANDLE where a test needs one, and the object that opened a descriptor closes it
// in its destructor or in stop(). Pages come from mmap on first use and stay mapped. The cursor
// functions answer null and do nothing.
struct TempFile::Impl {
    std::string path;
    int fd = -1;
    int readOnly = -1;
};

TempFile::TempFile() : impl_(std::make_unique<Impl>()) {
    char path[] = "/tmp/cssfilter-test-XXXXXX";
    // mkstemp writes the chosen name over the X's, so the template has to be a writable array and
    // is copied only after the call.
    impl_->fd = mkstemp(path);
    if (impl_->fd < 0) throw std::runtime_error("mkstemp failed");
    impl_->path = path;
}

TempFile::~TempFile() {
    if (impl_->readOnly >= 0) close(impl_->readOnly);
    close(impl_->fd);
    unlink(impl_->path.c_str());
}

HANDLE TempFile::handle() const {
    return fileHandleFromDescriptor(impl_->fd);
}

void TempFile::write(const std::string& text) {
    if (::write(impl_->fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("write failed");
}

void TempFile::seek(long position) {
    lseek(impl_->fd, position, SEEK_SET);
}

long TempFile::position() const {
    return static_cast<long>(lseek(impl_->fd, 0, SEEK_CUR));
}

std::string TempFile::contents() const {
    std::string out;
    char chunk[4096];
    off_t at = 0;
    ssize_t got;
    // pread takes its own offset, so position() is the same before and after. An empty file ends
    // the loop at once and gives "".
    while ((got = pread(impl_->fd, chunk, sizeof chunk, at)) > 0) {
        out.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
    return out;
}

HANDLE TempFile::readOnlyHandle() {
    // Opened on the first call and reused after that. A fresh open, unlike dup, gives this
    // descriptor its own access mode and its own offset.
    if (impl_->readOnly < 0) impl_->readOnly = open(impl_->path.c_str(), O_RDONLY);
    return fileHandleFromDescriptor(impl_->readOnly);
}

ShortWriteTarget::ShortWriteTarget() {
    // O_NONBLOCK makes a write that finds too little room take a part, or fail, instead of waiting
    // for a reader.
    if (pipe2(descriptors_, O_NONBLOCK) != 0) return;
    // The kernel may round the size up and returns what it set, so capacity_ comes from the result
    // and not from the 4096 asked for.
    const int size = fcntl(descriptors_[1], F_SETPIPE_SZ, 4096);
    if (size <= 0) return;
    capacity_ = static_cast<std::size_t>(size);
    handle_ = fileHandleFromDescriptor(descriptors_[1]);
}

ShortWriteTarget::~ShortWriteTarget() {
    for (int fd : descriptors_)
        if (fd >= 0) close(fd);
}

// Each stream goes to a temporary file; a copy of its descriptor waits to
// be put back.
struct StandardStreamCapture::Impl {
    struct Stream {
        std::FILE* stream;
        int descriptor;
        int saved = -1;
        int file = -1;
    };
    Stream streams[2] = {{stdout, 1}, {stderr, 2}};
};

StandardStreamCapture::StandardStreamCapture() : impl_(std::make_unique<Impl>()) {
    for (Impl::Stream& s : impl_->streams) {
        char path[] = "/tmp/cssfilter-stream-XXXXXX";
        s.file = mkstemp(path);
        if (s.file < 0) throw std::runtime_error("mkstemp failed");
        // The open descriptor keeps the nameless file alive; it vanishes once the last descriptor
        // on it is closed.
        unlink(path);
        // Text buffered before the capture must still reach the old target; flushed later, it
        // would land in the file.
        std::fflush(s.stream);
        s.saved = dup(s.descriptor);
        if (s.saved < 0 || dup2(s.file, s.descriptor) < 0) throw std::runtime_error("dup2 failed");
    }
}

StandardStreamCapture::~StandardStreamCapture() {
    stop();
}

StandardStreamCapture::Captured StandardStreamCapture::stop() {
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        Impl::Stream& s = impl_->streams[i];
        // saved is -1 once a stream is put back, so the destructor's stop() after an explicit one
        // does nothing.
        if (s.saved < 0) continue;
        // Flush while the descriptor still leads to the file, or the buffered tail would go to the
        // restored stream.
        std::fflush(s.stream);
        dup2(s.saved, s.descriptor);
        close(s.saved);
        s.saved = -1;
        char chunk[4096];
        off_t at = 0;
        ssize_t got;
        while ((got = pread(s.file, chunk, sizeof chunk, at)) > 0) {
            texts[i].append(chunk, static_cast<std::size_t>(got));
            at += got;
        }
        close(s.file);
        s.file = -1;
    }
    return {texts[0], texts[1]};
}

namespace {
void* mapPage(int protection) {
    void* page = mmap(nullptr, 4096, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) std::abort();
    return page;
}
}  // namespace

void* noAccessPage() {
    static void* page = mapPage(PROT_NONE);
    return page;
}

void* pageAboveFourGiB() {
    static void* page = [] {
        void* p = mapPage(PROT_READ | PROT_WRITE);
        // An address of 0x7f0000001000 shifts to 0x7f00 and is kept; 0x08001000 shifts to 0 and
        // gives null.
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) >> 32 != 0 ? p : nullptr;
    }();
    return page;
}

void* pageBeforeNoAccess() {
    static void* page = [] {
        // One mapping of two pages guarantees they are adjacent. A text of n bytes that should
        // touch the barrier starts at offset 4096 - n.
        void* pair = mmap(nullptr, 2 * 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pair == MAP_FAILED) std::abort();
        if (mprotect(static_cast<unsigned char*>(pair) + 4096, 4096, PROT_NONE) != 0) std::abort();
        return pair;
    }();
    return page;
}

void* readOnlyPage() {
    static void* page = [] {
        void* p = mapPage(PROT_READ | PROT_WRITE);
        // Stored while the page is still writable; after mprotect the store would fault.
        static_cast<unsigned char*>(p)[0] = 56;
        mprotect(p, 4096, PROT_READ);
        return p;
    }();
    return page;
}

HCURSOR currentCursor() {
    return nullptr;
}
HCURSOR arrowCursor() {
    return nullptr;
}
void setCursor(HCURSOR) {}

}  // namespace cssfilter::test
