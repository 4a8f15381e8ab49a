// StyleBlockWriter: the style block the import hands to the host, its header
// and the records written in place into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostformats/hostrecords.h"
#include "hostformats/movable_block.h"
#include "platform/win32.h"
#include "vocab/invariant.h"

namespace cssfilter {

class StyleBlockWriter {
  public:
    // `limit`: the most bytes the whole block may take.
    explicit StyleBlockWriter(std::uint64_t limit) : limit_(limit) {}

    // A record is being made: the header counts it.
    void countRecord() { header_.recordCount += 1; }
    // The header and the records moved in so far.
    std::uint32_t usedSize() const { return header_.usedSize; }

    // Whether `size` more bytes fit the block as allocated.
    bool holds(std::size_t size) const { return header_.usedSize + std::uint64_t{size} <= block_.capacity(); }

    // Makes the block hold `size` more bytes. The first call makes the block
    // with room for `capacity` bytes (within the limit) or what it needs, if
    // more, so that it rarely grows (every growth copies it); the first that
    // finds it too small grows it the same way, and later ones geometrically,
    // within the limit. Raises BadArguments when the block would pass its
    // limit, OutOfMemory when it cannot be allocated, grown or locked; the
    // block held before stays.
    void makeRoom(std::size_t size, std::uint64_t capacity);
    // Adds `size` bytes that the block holds to the end of the records, for
    // the caller to write, and returns where they lie (valid until the block
    // next grows). Raises OutOfMemory when the block cannot be locked.
    std::uint8_t* extend(std::size_t size) {
        CSSF_ASSERT(holds(size));
        std::uint8_t* room = block_.lockedBytes() + header_.usedSize;
        header_.usedSize += static_cast<std::uint32_t>(size);
        return room;
    }
    // The bytes at `offset` of those added so far, for the caller to write
    // (valid until the block next grows).
    std::uint8_t* bytesAt(std::uint32_t offset);

    // The finished block, handed over: cut to its used size (a block
    // without records is the header alone), the header written. Raises
    // OutOfMemory when the block cannot be allocated, cut or locked.
    HGLOBAL finish();

  private:
    MovableBlock block_;
    StyleBlockHeader header_;
    std::uint64_t limit_;
    bool grown_ = false;  // whether the block has grown since it was made
};

}  // namespace cssfilter
