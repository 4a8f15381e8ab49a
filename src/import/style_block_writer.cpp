// The style block: records written in place within its size limit, then cut to
// their size, its header written and the block handed over.
#include "import/style_block_writer.h"

#include <algorithm>

#include "hostformats/filter_error.h"
#include "vocab/invariant.h"

namespace cssfilter {

void StyleBlockWriter::makeRoom(std::size_t size, std::uint64_t capacity) {
    const std::uint64_t newSize = std::uint64_t{header_.usedSize} + size;
    if (newSize > limit_) raise(FilterError::BadArguments);
    const std::uint64_t wanted = std::max(newSize, std::min(capacity, limit_));
    if (!block_.held()) {
        block_.reserve(wanted);
    } else if (newSize > block_.capacity()) {
        if (grown_) {
            block_.grow(newSize, limit_);
        } else {
            block_.reserve(wanted);
        }
        grown_ = true;
    }
    // The block never passes the limit, so bytes it holds are within it.
    CSSF_ASSERT(newSize <= block_.capacity() && block_.capacity() <= limit_);
}

std::uint8_t* StyleBlockWriter::bytesAt(std::uint32_t offset) {
    CSSF_ASSERT(offset < header_.usedSize);
    return block_.lockedBytes() + offset;
}

HGLOBAL StyleBlockWriter::finish() {
    if (header_.recordCount != 0) {
        // Every record counted has reached the block.
        CSSF_ASSERT(block_.held() && header_.usedSize > styleBlock::headerSizeValue);
        // The caller gets usedSize bytes, not the spare capacity.
        block_.cutTo(header_.usedSize);
    } else {
        CSSF_ASSERT(!block_.held() && header_.usedSize == styleBlock::headerSizeValue);
        block_.reserve(styleBlock::records);
    }
    std::uint8_t header[styleBlock::records];
    writeStyleBlockHeader(header, header_);
    block_.write(0, header, sizeof header);
    return block_.release();
}

}  // namespace cssfilter
