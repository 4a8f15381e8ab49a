// StyleBlockWriter: the style block the import hands to the host, its header
// and the records moved into it from the stage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostformats/block_growth.h"
#include "hostformats/hostrecords.h"
#include "hostformats/movable_block.h"
#include "platform/win32.h"

namespace cssfilter {

class StyleBlockWriter {
  public:
    // `limit`: the most bytes the whole block may take.
    explicit StyleBlockWriter(std::uint64_t limit = kMaxBlockBytes) : limit_(limit) {}

    // A record is being made: the header counts it.
    void countRecord() { header_.recordCount += 1; }
    std::uint32_t recordCount() const { return header_.recordCount; }
    // The header and the records moved in so far.
    std::uint32_t usedSize() const { return header_.usedSize; }

    // Appends `size` bytes of finished records. The first append makes the
    // block with room for `firstCapacity` bytes (within the limit) or what
    // it needs, if more, so that it rarely grows (every growth copies it);
    // later ones grow it geometrically, within the limit. Raises BadArguments
    // when the block would pass its limit, OutOfMemory when it cannot be
    // allocated, grown or locked; the block held before stays.
    void append(const std::uint8_t* bytes, std::size_t size, std::uint64_t firstCapacity);

    // The finished block, handed over: cut to its used size (a block
    // without records is the header alone), the header written. Raises
    // OutOfMemory when the block cannot be allocated, cut or locked.
    HGLOBAL finish();

  private:
    MovableBlock block_;
    StyleBlockHeader header_;
    std::uint64_t limit_;
};

}  // namespace cssfilter
