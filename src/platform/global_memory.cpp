// Movable global memory: a process-wide handle table standing in for the
// system heap.
//
// Movable blocks get handles from a reserved, inaccessible address range, so a
// handle is never a valid pointer: using one as a pointer faults at once, and
// the pointer checks report it bad. A fixed block's handle is its address, as
// on Windows. Bytes that are neither zero-initialised nor copied are filled
// with 0xA5, so code that relies on zero bytes it did not ask for shows it.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/fault_injection.h"
#include "platform/win32.h"

namespace {

// The largest block a 32-bit process could hold; larger requests fail.
constexpr SIZE_T kMaxBlockBytes = 0x7FFFFFFF;
constexpr unsigned char kFreshByte = 0xA5;

// Handle range: one 16-byte cell per handle; a handle points 8 bytes into its cell.
constexpr std::uintptr_t kCellBytes = 16;
constexpr std::uintptr_t kHandleOffset = 8;
constexpr std::size_t kHandleCells = std::size_t{1} << 22;

struct Block {
    unsigned char* data = nullptr;  // null for an empty (discarded) movable block
    SIZE_T size = 0;
    SIZE_T capacity = 0;
    int locks = 0;
    bool moveable = false;
};

void fillAdded(unsigned char* data, SIZE_T from, SIZE_T to, bool zero) {
    if (to > from) std::memset(data + from, zero ? 0 : kFreshByte, to - from);
}

class GlobalHeap {
  public:
    static GlobalHeap& instance() {
        // Never destroyed: static destructors elsewhere may still free blocks.
        static GlobalHeap* heap = new GlobalHeap;
        return *heap;
    }

    HGLOBAL allocate(UINT flags, SIZE_T bytes) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (injectFault() || bytes > kMaxBlockBytes) return nullptr;
        Block block;
        block.moveable = (flags & GMEM_MOVEABLE) != 0;
        block.size = bytes;
        // A fixed block always has an address; an empty movable one has none.
        SIZE_T storage = (!block.moveable && bytes == 0) ? 1 : bytes;
        if (storage > 0) {
            // calloc knows fresh pages are zero already: a large block is then
            // touched only where it is written, as the system's would be.
            const bool zero = (flags & GMEM_ZEROINIT) != 0;
            block.data = static_cast<unsigned char*>(zero ? std::calloc(storage, 1) : std::malloc(storage));
            if (block.data == nullptr) return nullptr;
            block.capacity = storage;
            if (!zero) fillAdded(block.data, 0, storage, false);
        }
        std::uintptr_t key = block.moveable ? freeHandle() : reinterpret_cast<std::uintptr_t>(block.data);
        if (key == 0) {
            std::free(block.data);
            return nullptr;
        }
        try {
            blocks_.emplace(key, block);
        } catch (...) {
            std::free(block.data);  // the table could not grow: no block, as for any failure
            throw;
        }
        return reinterpret_cast<HGLOBAL>(key);
    }

    HGLOBAL reallocate(HGLOBAL handle, SIZE_T bytes, UINT flags) {
        std::lock_guard<std::mutex> guard(mutex_);
        ++reallocations_;
        if (injectFault()) return nullptr;
        auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == blocks_.end() || bytes > kMaxBlockBytes) return nullptr;
        Block& block = found->second;
        bool zero = (flags & GMEM_ZEROINIT) != 0;
        bool mayMove = (flags & GMEM_MOVEABLE) != 0;

        if (block.moveable && bytes == 0) {
            // Shrinking a movable block to nothing discards it; the handle stays.
            if (block.locks > 0) return nullptr;
            std::free(block.data);
            block = Block{nullptr, 0, 0, 0, true};
            return handle;
        }
        if (bytes <= block.capacity) {
            fillAdded(block.data, block.size, bytes, zero);
            block.size = bytes;
            return handle;
        }
        // The block must move. A locked movable block or a fixed block moves
        // only when the caller allows it.
        if ((!block.moveable || block.locks > 0) && !mayMove) return nullptr;
        if (!block.moveable) blocks_.reserve(blocks_.size() + 1);
        auto* moved = static_cast<unsigned char*>(std::realloc(block.data, bytes));
        if (moved == nullptr) return nullptr;
        fillAdded(moved, block.size, bytes, zero);
        block.data = moved;
        block.size = bytes;
        block.capacity = bytes;
        if (block.moveable) return handle;
        // A fixed block's handle is its address, so it changes with it.
        auto node = blocks_.extract(found);
        node.key() = reinterpret_cast<std::uintptr_t>(moved);
        blocks_.insert(std::move(node));
        return reinterpret_cast<HGLOBAL>(moved);
    }

    LPVOID lock(HGLOBAL handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (injectFault()) return nullptr;
        Block* block = find(handle);
        if (block == nullptr || block->data == nullptr) return nullptr;
        if (block->moveable) ++block->locks;
        return block->data;
    }

    BOOL unlock(HGLOBAL handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        Block* block = find(handle);
        if (block == nullptr) return FALSE;
        if (!block->moveable) return TRUE;
        if (block->locks == 0) return FALSE;
        --block->locks;
        return block->locks > 0 ? TRUE : FALSE;
    }

    SIZE_T size(HGLOBAL handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        Block* block = find(handle);
        return block == nullptr ? 0 : block->size;
    }

    HGLOBAL release(HGLOBAL handle) {
        if (handle == nullptr) return nullptr;
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == blocks_.end()) return handle;
        // As on Windows, a locked block is freed too.
        std::free(found->second.data);
        blocks_.erase(found);
        return nullptr;
    }

    void armFault(int successfulCalls) {
        std::lock_guard<std::mutex> guard(mutex_);
        callsBeforeFault_ = successfulCalls < 0 ? -1 : successfulCalls;
        faultsInjected_ = 0;
    }

    int faultsInjected() {
        std::lock_guard<std::mutex> guard(mutex_);
        return faultsInjected_;
    }

    std::size_t liveBlocks() {
        std::lock_guard<std::mutex> guard(mutex_);
        return blocks_.size();
    }

    std::size_t reallocations() {
        std::lock_guard<std::mutex> guard(mutex_);
        return reallocations_;
    }

  private:
    GlobalHeap() {
        void* region = mmap(nullptr, kHandleCells * kCellBytes, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region != MAP_FAILED) handleBase_ = reinterpret_cast<std::uintptr_t>(region);
    }

    Block* find(HGLOBAL handle) {
        auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == blocks_.end() ? nullptr : &found->second;
    }

    // Counts one call to an allocating function; true when it must fail.
    bool injectFault() {
        if (callsBeforeFault_ < 0) return false;
        if (callsBeforeFault_ > 0) {
            --callsBeforeFault_;
            return false;
        }
        ++faultsInjected_;
        return true;
    }

    // An unused handle in the reserved range, handed out round-robin so that a
    // freed handle is not reused soon; 0 when none is left.
    std::uintptr_t freeHandle() {
        if (handleBase_ == 0) return 0;
        for (std::size_t tried = 0; tried < kHandleCells; ++tried) {
            std::uintptr_t key = handleBase_ + nextCell_ * kCellBytes + kHandleOffset;
            nextCell_ = (nextCell_ + 1) % kHandleCells;
            if (blocks_.count(key) == 0) return key;
        }
        return 0;
    }

    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, Block> blocks_;
    std::uintptr_t handleBase_ = 0;
    std::size_t nextCell_ = 0;
    int callsBeforeFault_ = -1;
    int faultsInjected_ = 0;
    std::size_t reallocations_ = 0;
};

}  // namespace

// Every entry point reports failure instead of letting an exception out
// (the table's own growth can throw std::bad_alloc).

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    try {
        return GlobalHeap::instance().allocate(flags, bytes);
    } catch (...) {
        return nullptr;
    }
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    try {
        return GlobalHeap::instance().reallocate(handle, bytes, flags);
    } catch (...) {
        return nullptr;
    }
}

LPVOID WINAPI GlobalLock(HGLOBAL handle) {
    try {
        return GlobalHeap::instance().lock(handle);
    } catch (...) {
        return nullptr;
    }
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
    try {
        return GlobalHeap::instance().unlock(handle);
    } catch (...) {
        return FALSE;
    }
}

SIZE_T WINAPI GlobalSize(HGLOBAL handle) {
    try {
        return GlobalHeap::instance().size(handle);
    } catch (...) {
        return 0;
    }
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
    try {
        return GlobalHeap::instance().release(handle);
    } catch (...) {
        return handle;
    }
}

namespace cssfilter::platform {

void failGlobalMemoryAfter(int successfulCalls) {
    GlobalHeap::instance().armFault(successfulCalls);
}

void clearFaults() {
    GlobalHeap::instance().armFault(-1);
}

int injectedGlobalMemoryFaults() {
    return GlobalHeap::instance().faultsInjected();
}

std::size_t liveGlobalMemoryBlocks() {
    return GlobalHeap::instance().liveBlocks();
}

std::size_t globalReAllocCalls() {
    return GlobalHeap::instance().reallocations();
}

}  // namespace cssfilter::platform
