// Windows side of test_system.h.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/win32.h"
#include "support/test_system.h"

namespace cssfilter::test {

// Backs the test helpers with Windows calls. Temporary files are Win32 handles, while a captured
// stream is redirected twice, at the C runtime's descriptor and at the process's standard handle,
// so output by either route reaches one file. Pages come from VirtualAlloc on first use and are
// never freed, and the cursor functions pass straight to the system.
struct TempFile::Impl {
    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE readOnly = INVALID_HANDLE_VALUE;
};

TempFile::TempFile() : impl_(std::make_unique<Impl>()) {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    // With 0 as the unique number, GetTempFileNameA also creates the file, which reserves the
    // name; CREATE_ALWAYS below then opens that existing file and empties it.
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "css", 0, path) == 0)
        throw std::runtime_error("no temporary file name");
    impl_->path = path;
    // Sharing both read and write lets contents() and readOnlyHandle() open the file again while
    // this handle is still in use.
    impl_->file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl_->file == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileA failed");
}

TempFile::~TempFile() {
    // Both handles are closed before DeleteFileA, since they were opened without delete sharing
    // and the deletion would fail while either is open.
    if (impl_->readOnly != INVALID_HANDLE_VALUE) CloseHandle(impl_->readOnly);
    CloseHandle(impl_->file);
    DeleteFileA(impl_->path.c_str());
}

HANDLE TempFile::handle() const {
    return impl_->file;
}

void TempFile::write(const std::string& text) {
    DWORD written = 0;
    // The call can succeed with fewer bytes than asked for, so the count is checked as well.
    if (!WriteFile(impl_->file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
        throw std::runtime_error("WriteFile failed");
}

void TempFile::seek(long position) {
    SetFilePointer(impl_->file, position, nullptr, FILE_BEGIN);
}

long TempFile::position() const {
    // A move of 0 bytes from the current position changes nothing and returns where the pointer
    // stands.
    return static_cast<long>(SetFilePointer(impl_->file, 0, nullptr, FILE_CURRENT));
}

std::string TempFile::contents() const {
    // A separate handle has its own file pointer, which starts at 0, so position() is not
    // disturbed. It has to share writing, because the main handle already holds write access.
    HANDLE reader = CreateFileA(impl_->path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (reader == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot reopen file");
    std::string out;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(reader, chunk, sizeof chunk, &got, nullptr) && got > 0) out.append(chunk, got);
    CloseHandle(reader);
    return out;
}

HANDLE TempFile::readOnlyHandle() {
    // Opened on the first call and kept, so later calls return the same handle and share its file
    // pointer.
    if (impl_->readOnly == INVALID_HANDLE_VALUE) {
        impl_->readOnly = CreateFileA(impl_->path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return impl_->readOnly;
}

// A blocking pipe would stall instead of taking part of a write.
ShortWriteTarget::ShortWriteTarget() = default;
// There is nothing to release: the members keep their initial values, so handle() is null and
// capacity() is 0.
ShortWriteTarget::~ShortWriteTarget() = default;

// Each stream goes to a temporary file through the C runtime's descriptor
// (which the filter's runtime shares) and through the process's standard
// handle; copies of both wait to be put back.
struct StandardStreamCapture::Impl {
    struct Stream {
        std::FILE* stream;
        int descriptor;
        DWORD handleId;
        int saved = -1;
        HANDLE savedHandle = nullptr;
        int file = -1;
    };
    Stream streams[2] = {{stdout, 1, STD_OUTPUT_HANDLE}, {stderr, 2, STD_ERROR_HANDLE}};
};

StandardStreamCapture::StandardStreamCapture() : impl_(std::make_unique<Impl>()) {
    for (Impl::Stream& s : impl_->streams) {
        char directory[MAX_PATH];
        char path[MAX_PATH];
        if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "css", 0, path) == 0)
            throw std::runtime_error("no temporary file name");
        // _O_TEMPORARY deletes the file when its last descriptor is closed, so stop() needs no
        // delete step. _O_BINARY keeps line ends from being translated when the bytes are read
        // back.
        s.file = _open(path, _O_RDWR | _O_BINARY | _O_CREAT | _O_TRUNC | _O_TEMPORARY, 0600);
        if (s.file < 0) throw std::runtime_error("_open failed");
        // Text buffered before the capture belongs to the old target, so it is written out before
        // the descriptor changes.
        std::fflush(s.stream);
        s.savedHandle = GetStdHandle(s.handleId);
        s.saved = _dup(s.descriptor);
        if (s.saved < 0 || _dup2(s.file, s.descriptor) < 0) throw std::runtime_error("_dup2 failed");
        // Code that writes through GetStdHandle bypasses the C descriptor, so the standard handle
        // is pointed at the same file too. Both routes share one file pointer, and their output
        // lines up instead of overwriting.
        SetStdHandle(s.handleId, reinterpret_cast<HANDLE>(_get_osfhandle(s.file)));
    }
}

StandardStreamCapture::~StandardStreamCapture() {
    stop();
}

StandardStreamCapture::Captured StandardStreamCapture::stop() {
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        Impl::Stream& s = impl_->streams[i];
        // A stream already put back has saved at -1 and is skipped, so a second stop() returns
        // empty texts.
        if (s.saved < 0) continue;
        // The buffered tail has to be written while the descriptor still leads to the file.
        std::fflush(s.stream);
        _dup2(s.saved, s.descriptor);
        _close(s.saved);
        s.saved = -1;
        SetStdHandle(s.handleId, s.savedHandle);
        // The captured writes left the shared file pointer at the end, so without the rewind _read
        // would return 0 at once.
        _lseek(s.file, 0, SEEK_SET);
        char chunk[4096];
        int got;
        while ((got = _read(s.file, chunk, sizeof chunk)) > 0)
            texts[i].append(chunk, static_cast<std::size_t>(got));
        _close(s.file);
        s.file = -1;
    }
    return {texts[0], texts[1]};
}

namespace {
void* reservePage(DWORD protection) {
    // Reserving and committing in one call gives usable memory filled with zeros, which
    // readOnlyPage() relies on for the bytes after the first.
    void* page = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, protection);
    if (page == nullptr) std::abort();
    return page;
}
}  // namespace

void* noAccessPage() {
    static void* page = reservePage(PAGE_NOACCESS);
    return page;
}

void* pageBeforeNoAccess() {
    static void* page = [] {
        // Both pages come from one allocation, so the second directly follows the first; only then
        // does the second lose its access.
        void* pair = VirtualAlloc(nullptr, 2 * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (pair == nullptr) std::abort();
        DWORD previous = 0;
        if (!VirtualProtect(static_cast<unsigned char*>(pair) + 4096, 4096, PAGE_NOACCESS, &previous)) {
            std::abort();
        }
        return pair;
    }();
    return page;
}

void* readOnlyPage() {
    static void* page = [] {
        void* p = reservePage(PAGE_READWRITE);
        // The byte is stored before the page becomes read-only, as a store afterwards would fault.
        static_cast<unsigned char*>(p)[0] = 56;
        DWORD previous = 0;
        VirtualProtect(p, 4096, PAGE_READONLY, &previous);
        return p;
    }();
    return page;
}

void* pageAboveFourGiB() {
    // Top-down allocation takes the highest free addresses, far above the
    // heap.
    static void* page = [] {
        // A 32-bit process has no such address. The cast makes this return a void* like the last
        // one, which the lambda's deduced return type requires.
        if (sizeof(void*) < 8) return static_cast<void*>(nullptr);
        void* p = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
        if (p == nullptr) std::abort();
        // Widened to 64 bits first, because this line is compiled in 32-bit builds too, where
        // shifting a 32-bit value by 32 is undefined. 0x7FF612340000 shifts to 0x7FF6 and is kept.
        return static_cast<std::uint64_t>(reinterpret_cast<UINT_PTR>(p)) >> 32 != 0 ? p : nullptr;
    }();
    return page;
}

HCURSOR currentCursor() {
    return GetCursor();
}
HCURSOR arrowCursor() {
    // A null module selects the system's predefined cursors. They are shared, so the caller must
    // not destroy the result.
    return LoadCursorA(nullptr, IDC_ARROW);
}
void setCursor(HCURSOR cursor) {
    // The previous cursor that SetCursor returns is dropped; a test that wants it back reads
    // currentCursor() first.
    SetCursor(cursor);
}

}  // namespace cssfilter::test
