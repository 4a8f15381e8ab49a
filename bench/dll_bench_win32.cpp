// Windows side of the DLL benchmark: cssfilter.dll loaded by ordinal, the
// performance counter, and the bytes the DLL allocates, counted by hooks in
// its import table while a watch is on.
#include <io.h>

#include <cstring>
#include <iterator>
#include <unordered_map>

#include "dll_bench_system.h"
#include "platform/win32.h"
#include "support/by_ordinal_win32.h"
#include "support/import_table_win32.h"

namespace cssfilter::bench {

bool loadFilter(FilterCalls& calls) {
    HMODULE module = LoadLibraryA("cssfilter.dll");
    if (module == nullptr) return false;
    calls.exImport = test::byOrdinal<decltype(calls.exImport)>(module, 5);
    calls.exExport = test::byOrdinal<decltype(calls.exExport)>(module, 6);
    return calls.exImport != nullptr && calls.exExport != nullptr;
}

// The sink is a scratch file opened with "D" (deleted when closed), so it
// goes away with the process. Not the NUL device: the runtime writes to a
// character device unbuffered, one system call per byte, which is a cost of
// the device rather than of the filter.
std::FILE* tableOutput() {
    std::fflush(stdout);
    const int table = _dup(_fileno(stdout));
    std::FILE* stream = table >= 0 ? _fdopen(table, "w") : nullptr;
    if (stream == nullptr) return stdout;
    char directory[MAX_PATH];
    char path[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(directory, "dlb", 0, path) == 0 ||
        std::freopen(path, "wD", stdout) == nullptr) {
        std::fprintf(stderr, "the filter's standard output stays on the table's stream\n");
    }
    return stream;
}

const char* filterDescription() {
    return "cssfilter.dll loaded by ordinal";
}

const char* heapDescription() {
    return "bytes of the blocks the DLL allocates (its malloc, realloc and GlobalAlloc imports counted)";
}

double seconds() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double cursorSwapSeconds() {
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    constexpr int kSwaps = 1000;
    const double start = seconds();
    for (int i = 0; i < kSwaps; ++i) SetCursor(SetCursor(wait));
    return (seconds() - start) / kSwaps;
}

namespace {

// The count the hooks keep: bytes the filter holds in blocks it allocated
// while the watch was on, minus what it freed (which may be older), and the
// highest value that reached. Hooks in an import table get no context, so
// the count can only live here.
struct HeapCount {
    long long live = 0;
    long long peak = 0;
    // Sizes of the aligned blocks allocated while counting: the runtime
    // cannot tell an aligned block's size without its alignment.
    std::unordered_map<void*, std::size_t> aligned;

    void add(long long bytes) {
        live += bytes;
        if (live > peak) peak = live;
    }
};

HeapCount& heapCount() {
    static HeapCount count;
    return count;
}

// The functions the filter imported, as its import table held them.
struct RealCalls {
    void*(__cdecl* malloc)(std::size_t) = nullptr;
    void*(__cdecl* calloc)(std::size_t, std::size_t) = nullptr;
    void*(__cdecl* realloc)(void*, std::size_t) = nullptr;
    void(__cdecl* free)(void*) = nullptr;
    std::size_t(__cdecl* msize)(void*) = nullptr;
    void*(__cdecl* alignedMalloc)(std::size_t, std::size_t) = nullptr;
    void(__cdecl* alignedFree)(void*) = nullptr;
    HGLOBAL(WINAPI* globalAlloc)(UINT, SIZE_T) = nullptr;
    HGLOBAL(WINAPI* globalReAlloc)(HGLOBAL, SIZE_T, UINT) = nullptr;
    HGLOBAL(WINAPI* globalFree)(HGLOBAL) = nullptr;
};

RealCalls& real() {
    static RealCalls calls;
    return calls;
}

long long blockBytes(void* block) {
    return block != nullptr ? static_cast<long long>(real().msize(block)) : 0;
}

void* __cdecl countingMalloc(std::size_t size) {
    void* block = real().malloc(size);
    heapCount().add(blockBytes(block));
    return block;
}

void* __cdecl countingCalloc(std::size_t count, std::size_t size) {
    void* block = real().calloc(count, size);
    heapCount().add(blockBytes(block));
    return block;
}

void* __cdecl countingRealloc(void* block, std::size_t size) {
    const long long before = blockBytes(block);
    void* moved = real().realloc(block, size);
    if (moved != nullptr) {
        heapCount().add(blockBytes(moved) - before);
    } else if (size == 0) {
        heapCount().add(-before);  // freed
    }
    return moved;
}

void __cdecl countingFree(void* block) {
    heapCount().add(-blockBytes(block));
    real().free(block);
}

void* __cdecl countingAlignedMalloc(std::size_t size, std::size_t alignment) {
    void* block = real().alignedMalloc(size, alignment);
    if (block != nullptr) {
        heapCount().aligned[block] = size;
        heapCount().add(static_cast<long long>(size));
    }
    return block;
}

void __cdecl countingAlignedFree(void* block) {
    const auto found = heapCount().aligned.find(block);
    if (found != heapCount().aligned.end()) {
        heapCount().add(-static_cast<long long>(found->second));
        heapCount().aligned.erase(found);
    }
    real().alignedFree(block);
}

HGLOBAL WINAPI countingGlobalAlloc(UINT flags, SIZE_T bytes) {
    const HGLOBAL block = real().globalAlloc(flags, bytes);
    if (block != nullptr) heapCount().add(static_cast<long long>(GlobalSize(block)));
    return block;
}

HGLOBAL WINAPI countingGlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    const long long before = static_cast<long long>(GlobalSize(block));
    const HGLOBAL moved = real().globalReAlloc(block, bytes, flags);
    if (moved != nullptr) heapCount().add(static_cast<long long>(GlobalSize(moved)) - before);
    return moved;
}

HGLOBAL WINAPI countingGlobalFree(HGLOBAL block) {
    const long long before = block != nullptr ? static_cast<long long>(GlobalSize(block)) : 0;
    const HGLOBAL left = real().globalFree(block);
    if (left == nullptr) heapCount().add(-before);
    return left;
}

// One import to count: where its real address is kept (a function pointer
// of RealCalls, written through memcpy) and the counting function.
struct Hook {
    const char* library;
    const char* name;
    void* realAt;
    ULONG_PTR counting;
};

template <typename Function>
Hook hook(const char* library, const char* name, Function& realAt, Function counting) {
    return {library, name, &realAt, reinterpret_cast<ULONG_PTR>(counting)};
}

// Calls use(slot, hook) for every slot of `module`'s import table that one
// of `hooks` names.
template <typename Use>
void forEachHookedImport(HMODULE module, const Hook* hooks, std::size_t count, Use use) {
    test::forEachImportByName(module, [&](const char* library, const char* name, ULONG_PTR& slot) {
        for (std::size_t i = 0; i < count; ++i) {
            if (lstrcmpiA(library, hooks[i].library) == 0 && lstrcmpA(name, hooks[i].name) == 0)
                use(slot, hooks[i]);
        }
    });
}

void writeSlot(ULONG_PTR& slot, ULONG_PTR value) {
    test::writeImportSlot(slot, value);
}

}  // namespace

// While the watch is on, the filter's imports of the C runtime's allocation
// functions and of the global memory calls go through counting ones; the
// timed calls never see them.
struct HeapPeakWatch::Impl {
    HMODULE module = GetModuleHandleA("cssfilter.dll");
    Hook hooks[9] = {
        hook("msvcrt.dll", "malloc", real().malloc, &countingMalloc),
        hook("msvcrt.dll", "calloc", real().calloc, &countingCalloc),
        hook("msvcrt.dll", "realloc", real().realloc, &countingRealloc),
        hook("msvcrt.dll", "free", real().free, &countingFree),
        hook("msvcrt.dll", "_aligned_malloc", real().alignedMalloc, &countingAlignedMalloc),
        hook("msvcrt.dll", "_aligned_free", real().alignedFree, &countingAlignedFree),
        hook("kernel32.dll", "GlobalAlloc", real().globalAlloc, &countingGlobalAlloc),
        hook("kernel32.dll", "GlobalReAlloc", real().globalReAlloc, &countingGlobalReAlloc),
        hook("kernel32.dll", "GlobalFree", real().globalFree, &countingGlobalFree),
    };
    bool hooked = false;
};

HeapPeakWatch::HeapPeakWatch() : impl_(std::make_unique<Impl>()) {
    const FARPROC msize = GetProcAddress(GetModuleHandleA("msvcrt.dll"), "_msize");
    if (impl_->module == nullptr || msize == nullptr) return;
    real().msize = reinterpret_cast<decltype(real().msize)>(reinterpret_cast<void*>(msize));
    heapCount() = HeapCount{};
    forEachHookedImport(impl_->module, impl_->hooks, std::size(impl_->hooks),
                        [](ULONG_PTR& slot, const Hook& hook) {
                            std::memcpy(hook.realAt, &slot, sizeof slot);
                            writeSlot(slot, hook.counting);
                        });
    impl_->hooked = true;
}

HeapPeakWatch::~HeapPeakWatch() {
    stop();
}

std::size_t HeapPeakWatch::stop() {
    if (impl_->hooked) {
        forEachHookedImport(impl_->module, impl_->hooks, std::size(impl_->hooks),
                            [](ULONG_PTR& slot, const Hook& hook) {
                                ULONG_PTR original = 0;
                                std::memcpy(&original, hook.realAt, sizeof original);
                                if (slot == hook.counting) writeSlot(slot, original);
                            });
        impl_->hooked = false;
    }
    return heapCount().peak > 0 ? static_cast<std::size_t>(heapCount().peak) : 0;
}

}  // namespace cssfilter::bench
