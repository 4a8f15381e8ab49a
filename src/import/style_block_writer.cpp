// The style block: records appended within its size limit, then cut to
// their size, its header written and the block handed over.
#include "import/style_block_writer.h"

#include <algorithm>

#include "hostformats/filter_error.h"
#include "vocab/invariant.h"

namespace cssfilter {

void StyleBlockWriter::append(const std::uint8_t* bytes, std::size_t size, std::uint64_t firstCapacity) {
    const std::uint64_t newSize = std::uint64_t{header_.usedSize} + size;
    if (newSize > limit_) raise(FilterError::BadArguments);
    if (block_.held()) {
        block_.grow(newSize, limit_);
    } else {
        block_.reserve(std::max(newSize, std::min(firstCapacity, limit_)));
    }
    block_.write(header_.usedSize, bytes, size);
    header_.usedSize = static_cast<std::uint32_t>(newSize);
    CSSF_ASSERT(header_.usedSize <= block_.capacity());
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
