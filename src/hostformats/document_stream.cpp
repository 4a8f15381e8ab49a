/*
 * Locks the host's document block, checks its header and locates the style records. open() must
 * succeed before the two readers, which use the pointer and size it stores. styleTableOffset()
 * walks the chunks ahead of the table, and readStyleTable() parses the table header found there
 * and returns a view that borrows the records.
 */
#include "hostformats/document_stream.h"

#include <cstring>
#include <vector>

namespace cssfilter {

// A non-null document_ means the lock was taken, even if open() raised afterwards on a bad header.
DocumentStream::~DocumentStream() {
    if (document_ != nullptr) GlobalUnlock(handle_);
}

void DocumentStream::open() {
    if (handle_ == nullptr) raise(FilterError::BadInput);
    size_ = GlobalSize(handle_);
    if (size_ <= doc::headerSize) raise(FilterError::BadInput);
    document_ = static_cast<const std::uint8_t*>(GlobalLock(handle_));
    if (document_ == nullptr) raise(FilterError::BadInput);

    // The size check above keeps this copy inside the block.
    std::memcpy(header_.bytes.data(), document_, doc::headerSize);
    const std::uint8_t* h = header_.bytes.data();
    header_.version = readU16(h, doc::version);
    header_.sectionCount = readU16(h, doc::sectionCount);
    header_.sectionsOffset = readU32(h, doc::sectionsOffset);
    header_.fixedCount = readU16(h, doc::fixedCount);
    header_.fixedOffset = readU32(h, doc::fixedOffset);

    if (header_.version > doc::maxVersion) raise(FilterError::NewerFormat);
    if (header_.version < doc::minVersion || header_.sectionCount == 0 ||
        header_.sectionsOffset < doc::headerSize) {
        raise(FilterError::BadInput);
    }
}

std::uint64_t DocumentStream::styleTableOffset() const {
    const ByteView block(document_, size_);
    if (header_.fixedCount != 0) {
        std::uint64_t at = header_.fixedOffset;
        for (unsigned i = 0; i < header_.fixedCount; ++i) {
            // The 64-bit sum cannot wrap, so an oversized length fails at the next checked read.
            // From offset 100, data lengths 10 and 0 give 100 + 46 + 36 = 182.
            at += fixedEntry::headerSize + std::uint64_t{block.u32(at + fixedEntry::dataLength)};
        }
        return at;
    }
    std::uint64_t at = header_.sectionsOffset;
    for (unsigned i = 0; i < header_.sectionCount; ++i) {
        // The low half counts UTF-16 units, the high half is the type: 0x00020005 is type 2 with
        // 10 name bytes, and 20 data bytes put the next chunk 40 bytes on.
        const std::uint32_t word = block.u32(at);
        if ((word >> 16) != namedSection::requiredType) raise(FilterError::BadInput);
        const std::uint64_t nameBytes = 2 * std::uint64_t{word & 0xFFFF};
        const std::uint32_t dataLength = block.u32(at + namedSection::dataLengthAfterName + nameBytes);
        at += namedSection::overhead + nameBytes + dataLength;
    }
    return at;
}

StyleTable DocumentStream::readStyleTable() const {
    const ByteView block(document_, size_);
    const std::uint64_t table = styleTableOffset();
    if (block.u32(table + styleTable::chunkLength) <= styleTable::emptyChunkLength) return StyleTable({}, 0);
    const std::uint16_t count = block.u16(table + styleTable::styleCount);
    if (count == 0) return StyleTable({}, 0);
    const std::uint64_t first = table + styleTable::headerLength +
                                block.u16(table + styleTable::headerLength) +
                                block.u16(table + styleTable::areaA) + block.u16(table + styleTable::areaB);
    // The count is kept without records; the subtraction below would wrap for a start past the
    // end.
    if (first >= size_) return StyleTable(nullptr, 0, count);
    return StyleTable(document_ + first, static_cast<std::size_t>(size_ - first), count);
}

}  // namespace cssfilter
