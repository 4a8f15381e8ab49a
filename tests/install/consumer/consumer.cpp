// A small C++ host built against an installed or unpacked cssfilter: it asks
// for the filter's description, imports one rule and reads the record back,
// with the returned block owned by a guard that frees it once. Built with
// CONSUMER_BY_ORDINAL it links nothing of cssfilter: it loads cssfilter.dll
// at run time and resolves the two exports by ordinal. C++98, so that the
// header's claim is checked with the oldest dialect it makes.
#include <cstdio>
#include <cstring>

#include "cssfilter.h"

namespace {

// Owns one movable block; not copyable, so it is freed exactly once.
class GlobalBlock {
  public:
    GlobalBlock() : handle_(0) {}
    ~GlobalBlock() {
        if (handle_ != 0) GlobalFree(handle_);
    }
    HGLOBAL* out() { return &handle_; }
    HGLOBAL get() const { return handle_; }

  private:
    GlobalBlock(const GlobalBlock&);
    GlobalBlock& operator=(const GlobalBlock&);
    HGLOBAL handle_;
};

unsigned long u32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

#ifdef CONSUMER_BY_ORDINAL
// GetProcAddress returns a generic function pointer; the detour through
// void (*)(void) is the conversion compilers accept without a warning.
template <typename Function>
bool resolve(HMODULE module, WORD ordinal, Function& function) {
    FARPROC address = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(address));
    return address != 0;
}
#endif

int check(CssfVnExImportFn exImport, CssfGetFilterInfoFn filterInfo) {
    CssfFilterInfo info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    filterInfo(&info);
    if (info.minVersion != CSSF_DOC_MIN_VERSION || info.maxVersion != CSSF_DOC_MAX_VERSION) {
        std::printf("consumer: GetFilterInfo gave %u..%u\n", info.minVersion, info.maxVersion);
        return 1;
    }
    GlobalBlock styles;
    short result = exImport(0, 0, "h1 { font-weight: bold }", styles.out(), 0, 0);
    if (result != CSSF_OK || styles.get() == 0) {
        std::printf("consumer: VN_Ex_Import returned %d\n", result);
        return 1;
    }
    const unsigned char* block = static_cast<const unsigned char*>(GlobalLock(styles.get()));
    if (block == 0) return 1;
    const unsigned char* record = block + CSSF_SB_RECORDS;
    static const unsigned char name[] = {'h', 0, '1', 0};  // UTF-16
    bool ok = u32(block + CSSF_SB_RECORD_COUNT) == 1 &&
              u32(block + CSSF_SB_USED_SIZE) == GlobalSize(styles.get()) &&
              std::memcmp(record + CSSF_REC_NAME, name, sizeof name) == 0;
    GlobalUnlock(styles.get());
    std::printf(ok ? "consumer ok\n" : "consumer: unexpected style block\n");
    return ok ? 0 : 1;
}

}  // namespace

int main() {
#ifdef CONSUMER_BY_ORDINAL
    HMODULE filter = LoadLibraryA("cssfilter.dll");
    CssfVnExImportFn exImport = 0;
    CssfGetFilterInfoFn filterInfo = 0;
    if (filter == 0 || !resolve(filter, CSSF_ORDINAL_VN_EX_IMPORT, exImport) ||
        !resolve(filter, CSSF_ORDINAL_GET_FILTER_INFO, filterInfo)) {
        std::printf("consumer: cannot load cssfilter.dll or resolve ordinals 5 and 7\n");
        return 1;
    }
    int status = check(exImport, filterInfo);
    FreeLibrary(filter);
    return status;
#else
    return check(&VN_Ex_Import, &GetFilterInfo);
#endif
}
