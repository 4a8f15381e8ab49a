// The exports when the heap runs out for good, natively: this program's
// operator new (every C++ allocation of the filter: arena chunks,
// containers, contexts, and the platform layer's own table of global
// memory blocks) fails from its N-th call of a clean call on, for every N.
// The call must return 3 (export) or 9 (import; 3 when it is the style
// block's allocation that failed), leave the cells as a failure does and
// free every global memory block; heap leaks fail the run through the leak
// checker of the sanitizer build. Global memory failing for good is swept
// by the export and import driver tests through the platform's fault seam;
// under Wine, test_persistent_oom fails every allocation import of the DLL
// (malloc included) from the N-th on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "filter/exports.h"
#include "inspect/document_builder.h"
#include "platform/fault_injection.h"
#include "platform/win32.h"

namespace {

// The replaced operator new's setting: calls counted while armed, failing
// from `failFrom` on. Only the test's main thread allocates while armed.
struct HeapFault {
    bool armed = false;
    long failFrom = 0;  // 0: none fails
    long calls = 0;
};

HeapFault& heapFault() {
    static HeapFault fault;
    return fault;
}

void* allocate(std::size_t size) {
    HeapFault& fault = heapFault();
    if (fault.armed) {
        ++fault.calls;
        if (fault.failFrom != 0 && fault.calls >= fault.failFrom) return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace cssfilter::test {
namespace {

constexpr int kOk = 0, kOutOfMemory = 3, kBadArguments = 9;
const HGLOBAL kSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x5A5A));

bool importFailed(int code) {
    return code == kBadArguments || code == kOutOfMemory;
}

bool exportFailed(int code) {
    return code == kOutOfMemory;
}

// One call with the heap armed (failing from `failFrom`, 0: never); the
// number of operator new calls it made comes back in `calls`.
template <typename Call>
int armedCall(long failFrom, long& calls, Call call) {
    HeapFault& fault = heapFault();
    fault = HeapFault{true, failFrom, 0};
    const int code = call();
    calls = fault.calls;
    fault.armed = false;
    return code;
}

// For every N of a clean call (the second: what the process's first call
// makes once is not counted): the code, the cells (checked by `call`) and
// the global memory blocks.
template <typename Call>
void sweep(const char* what, bool (*expected)(int code), Call call) {
    long calls = 0;
    bool cellsAsOnFailure = true;
    ASSERT_EQ(call(cellsAsOnFailure), kOk) << what;
    ASSERT_EQ(armedCall(0, calls, [&] { return call(cellsAsOnFailure); }), kOk) << what;
    ASSERT_GT(calls, 0) << what;
    for (long n = 1; n <= calls; ++n) {
        const std::size_t liveBefore = platform::liveGlobalMemoryBlocks();
        long made = 0;
        const int code = armedCall(n, made, [&] { return call(cellsAsOnFailure); });
        EXPECT_TRUE(expected(code)) << what << ", failing from allocation " << n << ": " << code;
        EXPECT_TRUE(cellsAsOnFailure) << what << ", failing from allocation " << n;
        EXPECT_EQ(platform::liveGlobalMemoryBlocks(), liveBefore)
            << what << ", failing from allocation " << n;
    }
    std::printf("%s: %ld operator new calls, each failing from there on\n", what, calls);
}

TEST(HeapFaults, ImportFailsFromEveryAllocationOn) {
    const std::string css =
        "p, .note { margin-left: 1cm; color: #123456; font: bold 12pt Arial }\n"
        "h1 { display: table-cell; padding-top: 3px; white-space: pre }\n"
        "div p { color: red }\n";
    for (const bool wide : {false, true}) {
        Bytes text;
        if (wide) text = {0xFF, 0xFE};
        for (unsigned char c : css) {
            text.push_back(c);
            if (wide) text.push_back(0);
        }
        text.insert(text.end(), {0, 0});
        sweep(wide ? "import, UTF-16" : "import, 8-bit", importFailed, [&](bool& cellsAsOnFailure) {
            HGLOBAL cell = kSentinel;
            const int code = VN_Ex_Import(0, 0, text.data(), &cell, 0, 0);
            cellsAsOnFailure = cell == kSentinel || cell == nullptr;
            if (code == kOk) GlobalFree(cell);
            return code;
        });
    }
}

TEST(HeapFaults, ExportFailsWith3FromEveryAllocationOn) {
    DocumentBuilder builder;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Style " + std::to_string(i);
        builder.style(StyleRecordBuilder(std::u16string(name.begin(), name.end()),
                                         i % 3 == 0 ? styleKind::character : styleKind::paragraph)
                          .faceName(i % 2 == 0 ? "Arial" : "Courier New")
                          .i16(rec::fontHeight, static_cast<std::int16_t>(-(160 + i)))
                          .u16(rec::listType, 1));
    }
    GlobalBlock document(builder.bytes());
    sweep("export of 200 styles", exportFailed, [&](bool& cellsAsOnFailure) {
        HGLOBAL cell = kSentinel;
        DWORD size = 0x5151;
        const int code = VN_Ex_Export(document.handle(), INVALID_HANDLE_VALUE, &cell, nullptr, &size);
        cellsAsOnFailure = cell == kSentinel && size == 0x5151;
        if (code == kOk) GlobalFree(cell);
        return code;
    });
}

}  // namespace
}  // namespace cssfilter::test
