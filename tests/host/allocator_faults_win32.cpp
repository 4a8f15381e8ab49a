/*
 * Swaps a module's allocator imports for wrappers that can fail on demand and that record which
 * blocks are held. redirectAllocators saves each original pointer in one shared state and puts the
 * wrapper in the import slot. From then on an allocating wrapper first asks nextCallFails, then
 * forwards to the original and records the result, while a releasing wrapper drops the record and
 * forwards. Arming resets the counters but not the record of live blocks, so a test can compare
 * liveBlocks across several armed calls.
 */
#include "host/allocator_faults_win32.h"

#include <cstring>
#include <unordered_set>

#include "support/import_table_win32.h"

namespace cssfilter::test {

namespace {

// What the wrappers share: the originals they forward to, the failure
// setting, and the blocks the module holds. The test process is the heap's
// only user while it is armed, as a host is for its own heap.
struct HeapState {
    // Null until redirectAllocators patches the matching import. A wrapper is reached only through
    // a patched slot, so an import the module lacks may stay null here.
    void*(__cdecl* malloc)(std::size_t) = nullptr;
    void*(__cdecl* calloc)(std::size_t, std::size_t) = nullptr;
    void*(__cdecl* realloc)(void*, std::size_t) = nullptr;
    void(__cdecl* free)(void*) = nullptr;
    void*(__cdecl* alignedMalloc)(std::size_t, std::size_t) = nullptr;
    void(__cdecl* alignedFree)(void*) = nullptr;
    char*(__cdecl* strdup)(const char*) = nullptr;
    HGLOBAL(WINAPI* globalAlloc)(UINT, SIZE_T) = nullptr;
    HGLOBAL(WINAPI* globalReAlloc)(HGLOBAL, SIZE_T, UINT) = nullptr;
    HGLOBAL(WINAPI* globalFree)(HGLOBAL) = nullptr;

    FailureMode mode = FailureMode::never;
    long failAt = 0;
    long calls = 0;
    long failed = 0;
    const char* firstFailed = nullptr;
    // C heap pointers and global memory handles share this set.
    std::unordered_set<const void*> live;
};

// The wrappers must keep the exact signatures of the functions they replace, so they have no
// parameter for context and find their state here.
HeapState& heap() {
    static HeapState state;
    return state;
}

// Counts one allocation call of `function` and says whether it is to fail.
bool nextCallFails(const char* function) {
    HeapState& state = heap();
    const long call = ++state.calls;
    // Calls are numbered from 1. With failAt 3, onlyThat fails call 3 and lets call 4 through,
    // while fromThatOn fails 3, 4 and all later ones.
    const bool fails = (state.mode == FailureMode::onlyThat && call == state.failAt) ||
                       (state.mode == FailureMode::fromThatOn && call >= state.failAt);
    // failed goes up only when the call fails, and the name is stored only while the count was
    // still 0, so later failures keep the first name.
    if (fails && state.failed++ == 0) state.firstFailed = function;
    return fails;
}

void* track(void* block) {
    if (block != nullptr) heap().live.insert(block);
    return block;
}

// Erasing an address that was never recorded does nothing, so blocks made before the redirection
// pass through.
void untrack(const void* block) {
    if (block != nullptr) heap().live.erase(block);
}

void* __cdecl failingMalloc(std::size_t size) {
    return nextCallFails("malloc") ? nullptr : track(heap().malloc(size));
}

void* __cdecl failingCalloc(std::size_t count, std::size_t size) {
    return nextCallFails("calloc") ? nullptr : track(heap().calloc(count, size));
}

// realloc(p, 0) frees p and is no allocation; a failure leaves p as it was.
void* __cdecl failingRealloc(void* block, std::size_t size) {
    if (block != nullptr && size == 0) {
        untrack(block);
        return heap().realloc(block, 0);
    }
    if (nextCallFails("realloc")) return nullptr;
    void* moved = heap().realloc(block, size);
    // Done only after success, because a failed realloc leaves the old block held. Untracking
    // comes before tracking so that a block resized in place, with moved equal to block, ends up
    // recorded.
    if (moved != nullptr) untrack(block);
    return track(moved);
}

void __cdecl trackedFree(void* block) {
    untrack(block);
    heap().free(block);
}

void* __cdecl failingAlignedMalloc(std::size_t size, std::size_t alignment) {
    return nextCallFails("_aligned_malloc") ? nullptr : track(heap().alignedMalloc(size, alignment));
}

void __cdecl trackedAlignedFree(void* block) {
    untrack(block);
    heap().alignedFree(block);
}

char* __cdecl failingStrdup(const char* text) {
    return nextCallFails("_strdup") ? nullptr : static_cast<char*>(track(heap().strdup(text)));
}

HGLOBAL WINAPI failingGlobalAlloc(UINT flags, SIZE_T size) {
    return nextCallFails("GlobalAlloc") ? nullptr
                                        : static_cast<HGLOBAL>(track(heap().globalAlloc(flags, size)));
}

HGLOBAL WINAPI failingGlobalReAlloc(HGLOBAL handle, SIZE_T size, UINT flags) {
    if (nextCallFails("GlobalReAlloc")) return nullptr;
    HGLOBAL moved = heap().globalReAlloc(handle, size, flags);
    // A handle that comes back unchanged keeps its record, and a null result leaves the old handle
    // recorded as still held.
    if (moved != nullptr && moved != handle) {
        untrack(handle);
        track(moved);
    }
    return moved;
}

HGLOBAL WINAPI trackedGlobalFree(HGLOBAL handle) {
    untrack(handle);
    return heap().globalFree(handle);
}

struct Redirect {
    const char* library;
    const char* function;
    void** original;
    void* replacement;
};

// Lets originals of different function types fit the one void** column of the table.
template <typename Function>
void** slot(Function& original) {
    return reinterpret_cast<void**>(&original);
}

template <typename Function>
void* address(Function function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

// Run this once per module: a second pass would find the wrapper in the slot and save it as the
// original, and the wrapper would then call itself.
std::vector<std::string> redirectAllocators(HMODULE module) {
    HeapState& state = heap();
    const Redirect redirects[] = {
        {"msvcrt.dll", "malloc", slot(state.malloc), address(failingMalloc)},
        {"msvcrt.dll", "calloc", slot(state.calloc), address(failingCalloc)},
        {"msvcrt.dll", "realloc", slot(state.realloc), address(failingRealloc)},
        {"msvcrt.dll", "free", slot(state.free), address(trackedFree)},
        {"msvcrt.dll", "_aligned_malloc", slot(state.alignedMalloc), address(failingAlignedMalloc)},
        {"msvcrt.dll", "_aligned_free", slot(state.alignedFree), address(trackedAlignedFree)},
        {"msvcrt.dll", "_strdup", slot(state.strdup), address(failingStrdup)},
        {"kernel32.dll", "GlobalAlloc", slot(state.globalAlloc), address(failingGlobalAlloc)},
        {"kernel32.dll", "GlobalReAlloc", slot(state.globalReAlloc), address(failingGlobalReAlloc)},
        {"kernel32.dll", "GlobalFree", slot(state.globalFree), address(trackedGlobalFree)},
    };
    std::vector<std::string> redirected;
    if (module == nullptr) return redirected;
    forEachImportByName(module, [&](const char* library, const char* function, ULONG_PTR& slot) {
        for (const Redirect& redirect : redirects) {
            // Library names are compared without regard to case, function names exactly.
            if (lstrcmpiA(library, redirect.library) != 0 || lstrcmpA(function, redirect.function) != 0)
                continue;
            const ULONG_PTR original = slot;
            // A slot that cannot be written keeps its original function and is left out of the
            // returned names.
            if (!writeImportSlot(slot, reinterpret_cast<ULONG_PTR>(redirect.replacement))) continue;
            // Copies the pointer's bits, since the target is really a typed function pointer and
            // not a void*.
            std::memcpy(redirect.original, &original, sizeof original);
            redirected.push_back(std::string(redirect.library) + "!" + redirect.function);
        }
    });
    return redirected;
}

// The live set is left alone: blocks the module still holds from earlier calls stay counted.
void armAllocationFailure(FailureMode mode, long call) {
    HeapState& state = heap();
    state.mode = mode;
    state.failAt = call;
    state.calls = 0;
    state.failed = 0;
    state.firstFailed = nullptr;
}

long allocationCalls() {
    return heap().calls;
}

long failedAllocations() {
    return heap().failed;
}

const char* firstFailedFunction() {
    return heap().firstFailed == nullptr ? "" : heap().firstFailed;
}

std::size_t liveBlocks() {
    return heap().live.size();
}

// The caller frees the block outside the module's patched imports, so the record has to be dropped
// by hand or liveBlocks would go on counting it.
void freeHandedOverBlock(HGLOBAL block) {
    untrack(block);
    GlobalFree(block);
}

}  // namespace cssfilter::test
