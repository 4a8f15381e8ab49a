// MovableBlock: the one owner of a movable memory block that the filter fills
// and hands to the host (the export's text, the import's style block). It
// allocates the block, grows it geometrically (block_growth.h), copies bytes
// into it under a lock (or lends its bytes under one lock for many writes),
// cuts it to its exact size and hands it over; a block not handed over is
// freed with its owner. A failed allocation,
// reallocation or lock raises OutOfMemory and leaves the block held so
// far as it was: the handle is replaced only once a reallocation succeeded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostformats/block_growth.h"
#include "platform/win32.h"

namespace cssfilter {

class MovableBlock {
  public:
    MovableBlock() = default;
    // Frees the block unless it was handed over.
    ~MovableBlock();
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;

    bool held() const { return handle_ != nullptr; }
    // The bytes allocated: 0 without a block.
    std::uint64_t capacity() const { return capacity_; }

    // Makes the capacity at least `bytes` (1 to kMaxBlockBytes): a block is
    // allocated zero-filled, or reallocated, to exactly that size. Raises
    // OutOfMemory beyond kMaxBlockBytes or when the heap refuses.
    void reserve(std::uint64_t bytes);
    // Makes room for `needed` bytes (1 to `limit`, at most kMaxBlockBytes)
    // geometrically: a held block too small grows to grownCapacity, but not
    // beyond `limit`; without a block, exactly `needed` are allocated.
    // Raises as reserve does.
    void grow(std::uint64_t needed, std::uint64_t limit = kMaxBlockBytes);
    // Reallocates a held block to exactly `bytes` (at least 1) unless it has
    // that size; raises OutOfMemory when the heap refuses.
    void cutTo(std::uint64_t bytes);

    // Copies `size` bytes to `offset` in the held block, which holds them,
    // under a lock; raises OutOfMemory when the block cannot be locked.
    void write(std::uint64_t offset, const void* bytes, std::size_t size);
    // The held block's bytes, for writes in place: locked on the first call,
    // the lock kept until the block is reallocated (reserve, grow, cutTo),
    // handed over or freed, so the pointer is valid until then. Raises
    // OutOfMemory when the block cannot be locked.
    std::uint8_t* lockedBytes() { return view_ != nullptr ? view_ : lock(); }

    // Hands the block over: its handle, which this owner no longer frees.
    HGLOBAL release();

  private:
    void reallocate(std::uint64_t bytes);
    std::uint8_t* lock();
    void unlock();

    HGLOBAL handle_ = nullptr;
    std::uint8_t* view_ = nullptr;  // the lock lockedBytes holds, if any
    std::uint64_t capacity_ = 0;
};

}  // namespace cssfilter
