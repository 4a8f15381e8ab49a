// The life of a movable block the filter hands to the host: allocation,
// growth that keeps the old block until it succeeds, copies under a lock.
#include "hostformats/movable_block.h"

#include <cstring>
#include <utility>

#include "hostformats/filter_error.h"
#include "vocab/invariant.h"

namespace cssfilter {

MovableBlock::~MovableBlock() {
    if (handle_ == nullptr) return;
    unlock();
    GlobalFree(handle_);
}

void MovableBlock::reserve(std::uint64_t bytes) {
    CSSF_ASSERT(bytes != 0);
    if (bytes > kMaxBlockBytes) raise(FilterError::OutOfMemory);
    if (bytes <= capacity_) return;
    if (handle_ == nullptr) {
        handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
        if (handle_ == nullptr) raise(FilterError::OutOfMemory);
        capacity_ = bytes;
    } else {
        reallocate(bytes);
    }
}

void MovableBlock::grow(std::uint64_t needed, std::uint64_t limit) {
    if (needed > kMaxBlockBytes) raise(FilterError::OutOfMemory);
    CSSF_ASSERT(needed <= limit);
    if (needed <= capacity_) return;
    const std::uint64_t grown = grownCapacity(capacity_, needed);
    reserve(grown < limit ? grown : limit);
}

void MovableBlock::cutTo(std::uint64_t bytes) {
    CSSF_ASSERT(handle_ != nullptr && bytes != 0 && bytes <= kMaxBlockBytes);
    if (bytes != capacity_) reallocate(bytes);
}

// The old handle stays ours until the reallocation has succeeded. A locked
// block cannot move, so a lock lockedBytes holds is given up first.
void MovableBlock::reallocate(std::uint64_t bytes) {
    unlock();
    const HGLOBAL resized = GlobalReAlloc(handle_, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (resized == nullptr) raise(FilterError::OutOfMemory);
    handle_ = resized;
    capacity_ = bytes;
}

void MovableBlock::write(std::uint64_t offset, const void* bytes, std::size_t size) {
    CSSF_ASSERT(handle_ != nullptr && offset <= capacity_ && size <= capacity_ - offset);
    void* view = GlobalLock(handle_);
    if (view == nullptr) raise(FilterError::OutOfMemory);
    if (size != 0)
        std::memcpy(static_cast<std::uint8_t*>(view) + static_cast<std::size_t>(offset), bytes, size);
    GlobalUnlock(handle_);
}

std::uint8_t* MovableBlock::lock() {
    CSSF_ASSERT(handle_ != nullptr && view_ == nullptr);
    view_ = static_cast<std::uint8_t*>(GlobalLock(handle_));
    if (view_ == nullptr) raise(FilterError::OutOfMemory);
    return view_;
}

void MovableBlock::unlock() {
    if (view_ == nullptr) return;
    GlobalUnlock(handle_);
    view_ = nullptr;
}

// The host gets the block unlocked.
HGLOBAL MovableBlock::release() {
    if (handle_ != nullptr) unlock();
    capacity_ = 0;
    return std::exchange(handle_, nullptr);
}

}  // namespace cssfilter
